#include "src/play/contact_grid.hpp"
#include <algorithm>
#include <cmath>

namespace {

// Contact tests compare whole-number gaps and sum float half extents; every box is widened by
// this much so no touching pair can fall into cells that do not meet.
constexpr float kPad = 2.0f;
constexpr int kMaxCells = 48; // per axis: past this the cells only cost memory

bool finite(const ContactGrid::Box& b) {
    return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.halfW) && std::isfinite(b.halfH);
}

} // namespace

void ContactGrid::reset(int count) {
    m_entries.clear();
    m_everywhere.clear();
    m_cellStart.clear();
    m_cellItems.clear();
    m_seen.assign(std::size_t(std::max(count, 0)), 0);
    m_query = 0;
    m_cols = m_rows = 0;
}

void ContactGrid::add(int index, const Box& box) {
    if (index < 0 || std::size_t(index) >= m_seen.size())
        return;
    Box b = box;
    b.halfW = std::fabs(b.halfW) + kPad;
    b.halfH = std::fabs(b.halfH) + kPad;
    if (!finite(b))
        m_everywhere.push_back(index);
    else
        m_entries.push_back({index, b});
}

void ContactGrid::addEverywhere(int index) {
    if (index >= 0 && std::size_t(index) < m_seen.size())
        m_everywhere.push_back(index);
}

int ContactGrid::cellOf(float v, float origin, int cells) const {
    const float c = std::floor((v - origin) / m_cell);
    if (!(c > 0))
        return 0;
    return c >= float(cells - 1) ? cells - 1 : int(c);
}

void ContactGrid::build() {
    if (m_entries.empty())
        return;
    float minX = m_entries[0].box.x, maxX = minX, minY = m_entries[0].box.y, maxY = minY, sumW = 0;
    for (const Entry& e : m_entries) {
        minX = std::min(minX, e.box.x - e.box.halfW);
        maxX = std::max(maxX, e.box.x + e.box.halfW);
        minY = std::min(minY, e.box.y - e.box.halfH);
        maxY = std::max(maxY, e.box.y + e.box.halfH);
        sumW += e.box.halfW + e.box.halfH;
    }
    // Cells about the size of an average box: a box then covers a few cells and a cell holds a few boxes.
    m_cell = std::max(sumW / float(m_entries.size()), 8.0f);
    m_cell = std::max({m_cell, (maxX - minX) / kMaxCells, (maxY - minY) / kMaxCells});
    m_originX = minX;
    m_originY = minY;
    m_cols = std::clamp(int((maxX - minX) / m_cell) + 1, 1, kMaxCells);
    m_rows = std::clamp(int((maxY - minY) / m_cell) + 1, 1, kMaxCells);
    // Two passes: count each cell's places, then file them; places go in ascending order.
    m_cellStart.assign(std::size_t(m_cols * m_rows + 1), 0);
    auto forCells = [this](const Box& b, auto&& fn) {
        const int x0 = cellOf(b.x - b.halfW, m_originX, m_cols),
                  x1 = cellOf(b.x + b.halfW, m_originX, m_cols);
        const int y0 = cellOf(b.y - b.halfH, m_originY, m_rows),
                  y1 = cellOf(b.y + b.halfH, m_originY, m_rows);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                fn(y * m_cols + x);
    };
    for (const Entry& e : m_entries)
        forCells(e.box, [this](int cell) { ++m_cellStart[std::size_t(cell) + 1]; });
    for (std::size_t c = 1; c < m_cellStart.size(); ++c)
        m_cellStart[c] += m_cellStart[c - 1];
    m_cellItems.assign(std::size_t(m_cellStart.back()), 0);
    std::vector<int> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (const Entry& e : m_entries)
        forCells(e.box, [&](int cell) { m_cellItems[std::size_t(fill[std::size_t(cell)]++)] = e.index; });
}

const std::vector<int>& ContactGrid::candidates(const Box& query) {
    m_out.clear();
    if (++m_query == 0) { // wrapped: forget every mark
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_query = 1;
    }
    auto take = [this](int index) {
        if (m_seen[std::size_t(index)] != m_query) {
            m_seen[std::size_t(index)] = m_query;
            m_out.push_back(index);
        }
    };
    for (int index : m_everywhere)
        take(index);
    Box q = query;
    q.halfW = std::fabs(q.halfW) + kPad;
    q.halfH = std::fabs(q.halfH) + kPad;
    if (!finite(q)) {
        // Nothing to place it by: every box is a candidate.
        for (const Entry& e : m_entries)
            take(e.index);
    } else if (m_cols > 0) {
        const int x0 = cellOf(q.x - q.halfW, m_originX, m_cols),
                  x1 = cellOf(q.x + q.halfW, m_originX, m_cols);
        const int y0 = cellOf(q.y - q.halfH, m_originY, m_rows),
                  y1 = cellOf(q.y + q.halfH, m_originY, m_rows);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const int cell = y * m_cols + x;
                for (int k = m_cellStart[std::size_t(cell)]; k < m_cellStart[std::size_t(cell) + 1]; ++k)
                    take(m_cellItems[std::size_t(k)]);
            }
    }
    std::sort(m_out.begin(), m_out.end());
    return m_out;
}
