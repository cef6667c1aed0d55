#pragma once
// Broad phase for the fish-against-fish check: a uniform grid over the prey boxes of one tick, so
// each eater looks only at the fish near its mouth instead of at every fish in the sea. It only
// narrows the search: the caller still runs the exact contact test on each candidate, in the
// order of the list, so the outcome is the one a check of every pair gives.
#include <cstdint>
#include <vector>

class ContactGrid {
  public:
    // A box by its centre and half extents, in world coordinates.
    struct Box {
        float x = 0, y = 0, halfW = 0, halfH = 0;
    };

    // Starts a new tick with `count` list places, none of them a candidate yet.
    void reset(int count);
    // Puts list place `index` in the grid under `box` (call between reset and build).
    void add(int index, const Box& box);
    // Lays out the cells once every box is in.
    void build();
    // Makes place `index` a candidate of every later query (a box that may have moved).
    void addEverywhere(int index);
    // The places whose box may touch `query` (every place whose box does, perhaps a few more),
    // ascending and each once.
    const std::vector<int>& candidates(const Box& query);

  private:
    struct Entry {
        int index;
        Box box;
    };
    int cellOf(float v, float origin, int cells) const;

    std::vector<Entry> m_entries;
    std::vector<int> m_everywhere; // boxes too odd for the grid (not finite), checked by every query
    std::vector<int> m_cellStart;  // per cell, where its places begin in m_cellItems
    std::vector<int> m_cellItems;
    std::vector<std::uint32_t> m_seen; // per place, the query that last took it
    std::uint32_t m_query = 0;
    std::vector<int> m_out;
    float m_originX = 0, m_originY = 0, m_cell = 1;
    int m_cols = 0, m_rows = 0;
};
