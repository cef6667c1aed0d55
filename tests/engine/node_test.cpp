// The node tree: ownership, draw order, safe removal, transforms.
#include "engine/core/object_array.hpp"
#include "engine/core/sprite.hpp"
#include "tests/engine/engine_test_util.hpp"
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace df;
using enginetest::DrawTest;
using enginetest::EngineTest;

namespace {

// Small trees are built on the engine fixtures, then checked by reading reference counts, child
// lists, converted points and the fills a recording renderer keeps. Nodes come from the engine's
// pool, which holds a reference until a frame runs. Raw pointers therefore stay usable after a
// removal while no frame has passed, and tests that need real destruction run a frame first. World
// points have y going up, while window points and recorded fills have y going down.
void expectNear(Point got, Point want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

// Writes the tags in the order the node holds its children, with a space after each, so expected
// strings end in a space.
std::string tags(const Node* n) {
    std::string out;
    for (Node* c : n->children())
        out += std::to_string(c->tag()) + " ";
    return out;
}

} // namespace

TEST_F(EngineTest, ChildrenSortByZThenArrival) {
    Ref<Node> root = Node::create();
    struct Case {
        int z, tag;
    };
    // Each z value appears twice, with its two tags apart, so the sort has to be stable: z -1
    // gives 3 6, z 0 gives 1 4, z 1 gives 2 5.
    const Case adds[] = {{0, 1}, {1, 2}, {-1, 3}, {0, 4}, {1, 5}, {-1, 6}};
    for (const auto& c : adds)
        root->addChild(Node::create(), c.z, c.tag);
    EXPECT_EQ(tags(root), "3 6 1 4 2 5 ");
    root->reorderChild(root->getChildByTag(1), 0); // re-ordering counts as a new arrival
    EXPECT_EQ(tags(root), "3 6 4 1 2 5 ");
}

TEST_F(EngineTest, AddChildRetainsAndRemovalReleases) {
    Ref<Node> root = Node::create();
    Node* child = Node::create();
    // The one reference is the pool's; adding the child to a parent makes it two.
    EXPECT_EQ(child->refCount(), 1);
    root->addChild(child, 0, 7);
    EXPECT_EQ(child->refCount(), 2);
    EXPECT_EQ(child->parent(), root.get());
    EXPECT_EQ(root->getChildByTag(7), child);
    // This brings the count to three, so the removal below has to drop exactly the parent's
    // reference to leave two.
    Ref<Node> keep(child);
    root->removeChildByTag(7);
    EXPECT_EQ(child->refCount(), 2); // pool + keep
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(root->childCount(), 0);
}

TEST_F(EngineTest, RemovingANonChildIsANoOp) {
    Ref<Node> a = Node::create();
    Ref<Node> b = Node::create();
    Node* c = Node::create();
    b->addChild(c);
    a->removeChild(c);       // someone else's child
    a->removeChild(nullptr); // nothing
    a->removeChildByTag(42); // no such tag
    EXPECT_EQ(c->parent(), b.get());
    EXPECT_EQ(b->childCount(), 1);
    b->removeChild(c);
    b->removeChild(c); // already gone
    EXPECT_EQ(b->childCount(), 0);
}

TEST_F(EngineTest, RemovalDuringEnterAndExitWalksIsSafe) {
    // A child whose onExit removes its siblings, and one whose onEnter adds one.
    struct Remover : Node {
        Node* victim = nullptr;
        void onExit() override {
            // The parent check keeps a victim that is already detached from being removed again.
            if (victim && victim->parent())
                victim->removeFromParent();
            Node::onExit();
        }
    };
    Layer* layer = runLayer();
    Node* group = Node::create();
    auto* r = new Remover();
    // The reference that new starts with is handed to the pool, which puts this node on the same
    // footing as those from create().
    r->autorelease();
    Node* victim = Node::create();
    r->victim = victim;
    group->addChild(r);
    group->addChild(victim);
    group->addChild(Node::create());
    layer->addChild(group);
    EXPECT_TRUE(victim->isRunning());
    // Leaving the running layer sends onExit down through group, so the Remover shortens group's
    // child list while that list is being walked. The pool still holds group, which is why it can
    // be read afterwards.
    layer->removeChild(group);
    EXPECT_FALSE(group->isRunning());
    // Three children were added and the victim was taken out during the walk.
    EXPECT_EQ(group->childCount(), 2);
    for (Node* c : group->children())
        EXPECT_FALSE(c->isRunning());
}

TEST_F(EngineTest, ObjectArrayWalkToleratesRemoval) {
    ObjectArray* arr = ObjectArray::create();
    // The array comes from the pool too, so without this reference the frame below would free it
    // along with the pool's hold on the nodes.
    Ref<ObjectArray> keep(arr);
    std::vector<Node*> nodes;
    for (int i = 0; i < 6; ++i) {
        nodes.push_back(Node::create());
        nodes.back()->setTag(i);
        arr->add(nodes.back());
    }
    frames(1); // the pool has let go: the array holds the only references
    std::string visited;
    arr->forEach([&](Object* o) {
        auto* n = static_cast<Node*>(o);
        visited += std::to_string(n->tag());
        arr->remove(n); // itself
        // The tag is read after the array gave up its reference to n, so this relies on forEach
        // keeping the object alive during the callback. At tag 1, nodes 0 and 1 are already out,
        // so index 0 is node 2, which the walk must still visit.
        if (n->tag() == 1)
            arr->removeAt(0); // and the next one
    });
    EXPECT_EQ(visited, "012345") << "nothing skipped, nothing visited after being freed";
    EXPECT_EQ(arr->count(), 0);
    EXPECT_EQ(arr->at(0), nullptr);
    EXPECT_EQ(arr->at(-1), nullptr);
    arr->remove(nullptr);
    arr->removeAt(5);
}

TEST_F(EngineTest, TransformsPositionAnchorScaleRotation) {
    Ref<Node> root = Node::create();
    Node* n = Node::create();
    root->addChild(n);
    root->setPosition(100, 50);
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Point(0.5f, 0.5f));
    n->setPosition(10, 10);
    // The anchor sits at the position.
    expectNear(n->convertToWorldSpace(Point(20, 10)), Point(110, 60), "anchor at position");
    // The anchor is (20, 10) in local units and lies at (110, 60) in the world, so the corner is
    // at (110 - 20, 60 - 10).
    expectNear(n->convertToWorldSpace(Point(0, 0)), Point(90, 50), "bottom-left corner");
    n->setScale(2);
    // Doubling the offset from the anchor gives (110 - 40, 60 - 20).
    expectNear(n->convertToWorldSpace(Point(0, 0)), Point(70, 40), "scaled about the anchor");
    n->setScale(1);
    n->setRotation(90); // clockwise: the local +x axis points down the screen
    // This point is 20 to the right of the anchor; a quarter turn clockwise puts it 20 below, at y
    // 60 - 20.
    expectNear(n->convertToWorldSpace(Point(40, 10)), Point(110, 40), "rotated clockwise");
    n->setScaleX(-1);
    n->setRotation(0);
    expectNear(n->convertToWorldSpace(Point(40, 10)), Point(90, 60), "mirrored");
    // And back again.
    const Point local(13, 7);
    expectNear(n->convertToNodeSpace(n->convertToWorldSpace(local)), local, "round trip");
    Rect box = n->boundingBox();
    // The box is in the parent's space, so root's offset of 100 is absent: 10 - 20 = -10. The node
    // is still mirrored here, yet the width stays positive.
    EXPECT_NEAR(box.minX(), -10, 1e-3);
    EXPECT_NEAR(box.size.width, 40, 1e-3);
}

TEST_F(EngineTest, LayersPlaceTheirCornerAndScaleAboutTheirCentre) {
    Layer* layer = runLayer();
    EXPECT_EQ(layer->contentSize(), Size(800, 480));
    expectNear(layer->convertToWorldSpace(Point(0, 0)), Point(0, 0), "corner at the origin");
    layer->setScale(0.5f);
    // The centre (400, 240) stays put and the corner moves halfway towards it.
    expectNear(layer->convertToWorldSpace(Point(0, 0)), Point(200, 120), "scaled about the centre");
    layer->setScale(1);
    layer->setPosition(-30, 5);
    expectNear(layer->convertToWorldSpace(Point(30, 0)), Point(0, 5), "moved");
}

TEST_F(DrawTest, DrawContextMapsDesignToWindowExactFit) {
    struct Case {
        int w, h;
        Point design, window;
    };
    // Each axis scales on its own and y flips: at 1600x480, design (100, 100) goes to x 100 * 1600
    // / 800 = 200 and y 480 - 100 = 380.
    const Case cases[] = {{800, 480, {0, 0}, {0, 480}},
                          {800, 480, {800, 480}, {800, 0}},
                          {1600, 480, {100, 100}, {200, 380}},
                          {400, 960, {100, 100}, {50, 760}},
                          {1024, 768, {400, 240}, {512, 384}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        renderer.width = c.w;
        renderer.height = c.h;
        Layer* layer = runLayer();
        // Checked through convertToGL and a drawn colour layer's rectangle.
        expectNear(sm().convertToGL(c.window), c.design, "window to design");
        layer->addChild(ColorLayer::create(Color4B{1, 2, 3, 255}, 10, 10));
        sm().drawScene();
        ASSERT_EQ(renderer.fills.size(), 1u);
        const Rect f = renderer.fills[0];
        EXPECT_NEAR(f.size.width, 10.0f * float(c.w) / 800, 1e-3);
        EXPECT_NEAR(f.size.height, 10.0f * float(c.h) / 480, 1e-3);
        EXPECT_NEAR(f.origin.y + f.size.height, float(c.h), 1e-3) << "bottom of the design is the bottom row";
    }
}

namespace {

// A node that says when it goes: a parent lets its children go in the order it holds them.
std::vector<int>* g_gone = nullptr;
class Noted : public Node {
  public:
    // This body runs before the Node destructor releases the children, so a parent's tag is
    // recorded ahead of theirs.
    ~Noted() override {
        if (g_gone)
            g_gone->push_back(tag());
    }
};

} // namespace

// A frame that draws nothing leaves the game the children in the order a drawn one does (the draw
// sorts them, but so does whoever walks them next), so a game plays the same drawn or not.
TEST_F(DrawTest, AFrameLeavesTheSameChildOrderDrawnOrNot) {
    std::vector<int> gone[2];
    for (bool drawing : {true, false}) {
        SCOPED_TRACE(drawing ? "drawn" : "not drawn");
        configure(true);
        sm().setDrawing(drawing);
        const int framesBefore = renderer.frames;
        // Fills from the drawn pass would otherwise still be there when the undrawn pass expects
        // none.
        renderer.fills.clear();
        Layer* layer = runLayer();
        layer->addChild(ColorLayer::create({0, 0, 255, 255}));
        Node* parent = createNode<Noted>();
        layer->addChild(parent, 0, 10);
        for (auto [z, tag] : {std::pair{1, 1}, {-1, 2}, {0, 3}})
            parent->addChild(createNode<Noted>(), z, tag);
        frames(1);
        EXPECT_EQ(renderer.frames - framesBefore, drawing ? 1 : 0);
        EXPECT_EQ(renderer.fills.empty(), !drawing);
        // Recording covers just the removal. The frame has emptied the pool by now, so removing
        // the parent drops its last reference and the destructors run inside that call.
        g_gone = &gone[drawing ? 0 : 1];
        layer->removeChild(parent);
        g_gone = nullptr;
        sm().shutdown();
    }
    // The parent's 10 comes first, then its children by z: -1, 0, 1 carry tags 2, 3, 1, although
    // they were added as 1, 2, 3.
    EXPECT_EQ(gone[0], (std::vector<int>{10, 2, 3, 1}));
    EXPECT_EQ(gone[1], gone[0]);
}
