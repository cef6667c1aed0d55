/*
 * Lets a node hand over named values without knowing how they are written out; the argument's type
 * picks the overload, and an implementation supplies the virtual ones.
 */
#pragma once
// Receives a node's own scalar fields by name, for the headless driver's dump.
#include "engine/core/geometry.hpp"
#include <string>

namespace df {

class FieldSink {
  public:
    virtual ~FieldSink() = default;
    virtual void field(const char* name, int value) = 0;
    virtual void field(const char* name, float value) = 0;
    virtual void field(const char* name, double value) = 0;
    virtual void field(const char* name, bool value) = 0;
    virtual void field(const char* name, Point value) = 0;
    virtual void field(const char* name, Size value) = 0;
    virtual void field(const char* name, const std::string& value) = 0;
    virtual void field(const char* name, const int* values, int count) = 0;
    virtual void field(const char* name, const float* values, int count) = 0;
    void field(const char* name, unsigned char flag) { field(name, static_cast<int>(flag)); }
    // Without this overload a string literal would convert to bool rather than std::string. Null
    // is passed on as an empty string.
    void field(const char* name, const char* value) { field(name, std::string(value ? value : "")); }
};

} // namespace df
