#pragma once
// A store kept only in memory: what a replay plays on, so that watching never writes the save.
#include "engine/core/store_storage.hpp"

namespace df {

class MemoryStorage : public StoreStorage {
  public:
    explicit MemoryStorage(std::string text) : m_text(std::move(text)) {}
    std::string name() const override { return "(replay, in memory)"; }
    ReadStatus read(std::string& text, std::string&) override {
        text = m_text;
        return ReadStatus::Ok;
    }
    bool write(const std::string& text, std::string&) override {
        m_text = text;
        return true;
    }

  private:
    std::string m_text;
};

} // namespace df
