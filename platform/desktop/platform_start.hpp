#pragma once
// What the launcher asks of its platform before it reads its command line.
#include <string>
#include <vector>

namespace desktop {

// The command line as UTF-8. On Windows this also attaches the game (built without a console
// window of its own) to the console of whatever started it, so that --help, --version and error
// messages are seen there, and makes it aware of the display's scale, so that a 150 % display
// gets a window of real pixels and the 2x pack.
class PlatformStart {
  public:
    PlatformStart(int argc, char** argv);
    int argc() const { return int(m_pointers.size()) - 1; }
    char** argv() { return m_pointers.data(); }

  private:
    std::vector<std::string> m_args;
    std::vector<char*> m_pointers; // into m_args, then a null
};

// Each platform's half of PlatformStart (posix_platform_start.cpp, windows_platform_start.cpp):
// it may replace the arguments it is given.
void startPlatform(std::vector<std::string>& args);

// The folder that holds the running program (UTF-8), or "" when it cannot be told.
std::string programFolder();

} // namespace desktop
