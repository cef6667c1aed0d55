#pragma once
// An X server (Xvfb) of a test's own, for as long as the object lives: windows of tests running
// side by side on one display share the keyboard focus, and keys typed into one are lost.
#include "tests/support/test_support.hpp"
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

namespace dftest {

class XServer {
  public:
    XServer() : m_dir(dftest::makeTempDir()) {
        m_thread = std::thread([this] {
            dftest::runProgram("/bin/sh", {"-c",
                                           "echo $$ > \"$0\"; exec Xvfb -displayfd 3 -screen 0 1024x640x24 "
                                           "-nolisten tcp 3>\"$1\" 2>/dev/null",
                                           m_dir + "/pid", m_dir + "/display"});
        });
        for (int i = 0; i < 200 && m_display.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::string number;
            std::ifstream(m_dir + "/display") >> number;
            if (!number.empty())
                m_display = ":" + number;
        }
    }
    ~XServer() {
        std::string pid;
        std::ifstream(m_dir + "/pid") >> pid;
        if (!pid.empty())
            ::kill(std::stoi(pid), SIGTERM);
        m_thread.join();
    }
    // ":N", or empty when the server did not start.
    const std::string& display() const { return m_display; }

  private:
    std::string m_dir, m_display;
    std::thread m_thread;
};

} // namespace dftest
