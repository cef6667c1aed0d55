#include "tests/support/test_support.hpp"
