// The maintenance program's command line: one task, the queue it is for
// and the user-interface mode. Short options "actispd:hx" and their long
// forms.
#pragma once

#include <cstdio>
#include <string>

class CommandLine {
public:
    enum TASK_ID : int {
        TASK_NONE = 0,
        TASK_HELP = 1,
        TASK_ALIGN = 2,
        TASK_CLEAN = 3,
        TASK_INKLEVELS = 4,
        TASK_TESTPAGE = 5,
        TASK_STATUS = 6,
        TASK_PRINTERINFO = 7,
    };
    enum UI_MODE : int { UI_NONINTERACTIVE = 0, UI_DEFAULT = 1 };

    // Start-up codes of the command line.
    static constexpr int kTaskAlreadySet = 3;
    static constexpr int kNoArguments = 4;

    // The existing instance, or a new one with the arguments set; none when
    // the arguments give a non-zero code.
    static CommandLine* CreateInstance(int argc, char** argv);
    static CommandLine* GetInstance();
    static void DestroyInstance();

    // The status of the last option (0, or 3 when it repeated a task), 4
    // without arguments.
    int SetArguments(int argc, char** argv);

    TASK_ID GetTask() const { return m_task; }
    // 3 when a task is already set (it stays), else 0.
    int SetTask(TASK_ID task);
    UI_MODE GetMode() const { return m_mode; }
    void SetMode(UI_MODE mode) { m_mode = mode; }
    const std::string& GetDestination() const { return m_destination; }
    void SetDestination(const std::string& destination) { m_destination = destination; }

    // False without a task, without a destination (unless the task is
    // help), or for a queue name CUPS would not accept; help and a refused
    // name print the usage text.
    bool IsValid();
    static void DisplayHelp(std::FILE* out);

    // A name CUPS accepts for a queue: no control character or blank (UTF-8
    // is fine), no "/" and none of the characters a shell or a path would
    // read specially.
    static bool IsAcceptableQueueName(const std::string& name);

private:
    CommandLine() = default;

    static CommandLine* s_instance;
    std::string m_destination;
    TASK_ID m_task = TASK_NONE;
    UI_MODE m_mode = UI_DEFAULT;
};
