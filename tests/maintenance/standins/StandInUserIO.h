// Stand-in for the user-interface component (libpanelio, class UIO_CMD),
// which the package uses but does not deliver. It records every call and
// answers prompts from a script, safe to call from two threads.
//
// Script (VSD_PANELIO_SCRIPT names a file, or LoadScript), one line each:
//   ask <n>              next AskUser answers n (non-zero cancels)
//   input <text>         next ReadInput answers text (may be empty)
//   default-ask <n>      answer once the asks run out (built in: 1, cancel)
//   default-input <text> answer once the inputs run out (built in: "0")
//   mode <n>             what GetUIMode answers until SetUIMode (built in: 2)
// Prompts repeat without limit in their callers, so an exhausted script
// falls back to answers that end the repetition.
// Recording: every call as one line, for example "AskUser 36" or
// "ShowValue 90 6 75", kept in memory and appended to VSD_PANELIO_LOG when
// that names a file.
#pragma once

#include "maintenance/devstat/UserIO.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

class UIO_CMD final : public UserIO {
public:
    UIO_CMD();
    ~UIO_CMD();

    int Unused0() override { return 0; }
    int Unused1() override { return 0; }
    void ShowWarning(int message) override;
    void ShowMessage(int message, int argument) override;
    int AskUser(int message) override;
    void ReadInput(int message, char* buffer) override;
    void ShowFatal(int message) override;
    int Unused7() override { return 0; }
    void ShowValue(int message, int kind, int value) override;
    void SetUIMode(int mode) override;
    int GetUIMode() override;

    // Test access.
    void LoadScript(const std::string& text);
    std::vector<std::string> Calls() const;
    void Reset();

private:
    void Record(const std::string& line);

    mutable std::mutex m_lock;
    std::deque<int> m_asks;
    std::deque<std::string> m_inputs;
    int m_defaultAsk = 1;
    std::string m_defaultInput = "0";
    int m_mode = 2;
    std::vector<std::string> m_calls;
    std::string m_logPath;
};
