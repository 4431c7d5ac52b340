// The maintenance program's command line: see CommandLine.h.
#include "maintenance/inkcare/CommandLine.h"

#include <cstring>
#include <getopt.h>

CommandLine* CommandLine::s_instance = nullptr;

namespace {

const char* const kUsage[] = {
    "USAGE:",
    "\tinkcare -d [printer queue name] [options]",
    "OPTIONS:",
    "\t-a, --align\n\t\tAlign the cartridges",
    "\t-c, --clean\n\t\tClean the cartridges",
    "\t-i, --inklevels\n\t\tDisplay ink the ink levels of each cartridge",
    "\t-s, --status\n\t\tDisplay the printer status (idle, printing, busy, etc.)",
    "\t-t, --testpage\n\t\tPrints the test page.",
    "\t-h, --help\n\t\tDisplays this help",
};

const option kLongOptions[] = {
    {"destination", required_argument, nullptr, 'd'},
    {"align", no_argument, nullptr, 'a'},
    {"clean", no_argument, nullptr, 'c'},
    {"testpage", no_argument, nullptr, 't'},
    {"inklevels", no_argument, nullptr, 'i'},
    {"status", no_argument, nullptr, 's'},
    {"printerinfo", no_argument, nullptr, 'p'},
    {"mode", no_argument, nullptr, 'x'},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

constexpr std::size_t kMaxQueueName = 127;

}  // namespace

CommandLine* CommandLine::CreateInstance(int argc, char** argv)
{
    if (s_instance)
        return s_instance;
    s_instance = new CommandLine();
    if (s_instance->SetArguments(argc, argv) != 0)
        DestroyInstance();
    return s_instance;
}

CommandLine* CommandLine::GetInstance()
{
    return s_instance;
}

void CommandLine::DestroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

int CommandLine::SetTask(TASK_ID task)
{
    if (m_task != TASK_NONE)
        return kTaskAlreadySet;
    m_task = task;
    return 0;
}

int CommandLine::SetArguments(int argc, char** argv)
{
    if (argc <= 1)
        return kNoArguments;
    int status = 0;
    optind = 0;  // a full restart of the parser, also for a second call
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, argv, "actispd:hx", kLongOptions, nullptr)) != -1) {
        switch (c) {
        case 'a': status = SetTask(TASK_ALIGN); break;
        case 'c': status = SetTask(TASK_CLEAN); break;
        case 't': status = SetTask(TASK_TESTPAGE); break;
        case 'i': status = SetTask(TASK_INKLEVELS); break;
        case 's': status = SetTask(TASK_STATUS); break;
        case 'p': status = SetTask(TASK_PRINTERINFO); break;
        case 'd':
            m_destination = optarg ? optarg : "";
            status = 0;
            break;
        case 'x':
            m_mode = UI_NONINTERACTIVE;
            status = 0;
            break;
        case 'h':
            SetTask(TASK_HELP);
            status = 0;
            break;
        default:
            break;  // unknown options change nothing
        }
    }
    return status;
}

bool CommandLine::IsAcceptableQueueName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxQueueName)
        return false;
    for (unsigned char c : name) {
        // Bytes from 0x80 on belong to names in UTF-8, which CUPS takes.
        if (c <= 0x20 || c == 0x7F)
            return false;
        // What CUPS itself refuses in a queue name. The name reaches other
        // programs as one argument of their own, never through a shell, so
        // shell characters are no danger and CUPS takes them.
        if (std::strchr("/\\?'\"#", c))
            return false;
    }
    return true;
}

bool CommandLine::IsValid()
{
    if (m_task == TASK_HELP) {
        DisplayHelp(stdout);
        return false;
    }
    if (m_task == TASK_NONE || m_destination.empty())
        return false;
    // The name goes into a file path and to other programs.
    if (!IsAcceptableQueueName(m_destination)) {
        DisplayHelp(stdout);
        return false;
    }
    return true;
}

void CommandLine::DisplayHelp(std::FILE* out)
{
    for (const char* line : kUsage)
        std::fprintf(out, "%s\n", line);
    std::fflush(out);
}
