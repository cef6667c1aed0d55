/*
 * Copies argv, lets startPlatform replace the copies, and only then takes pointers into them.
 */
#include "platform/desktop/platform_start.hpp"

namespace desktop {

PlatformStart::PlatformStart(int argc, char** argv) : m_args(argv, argv + argc) {
    startPlatform(m_args);
    for (std::string& a : m_args)
        m_pointers.push_back(a.data());
    m_pointers.push_back(nullptr);
}

} // namespace desktop
