// Stand-in user interface: see StandInUserIO.h.
#include "tests/maintenance/standins/StandInUserIO.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// The log path is taken before the script loads, though loading records nothing. A script path
// that cannot be read gives empty text, so no script lines are applied and the built-in answers
// stay.
UIO_CMD::UIO_CMD()
{
    if (const char* log = std::getenv("VSD_PANELIO_LOG"))
        m_logPath = log;
    if (const char* path = std::getenv("VSD_PANELIO_SCRIPT")) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        LoadScript(text.str());
    }
}

UIO_CMD::~UIO_CMD() = default;

// Every caller already holds m_lock, so lines from two threads never interleave. The log file is
// reopened in append mode for each line, so it also keeps lines written by earlier objects.
void UIO_CMD::Record(const std::string& line)
{
    m_calls.push_back(line);
    if (m_logPath.empty())
        return;
    std::ofstream out(m_logPath, std::ios::app);
    out << line << '\n';
}

void UIO_CMD::ShowWarning(int message)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Record("ShowWarning " + std::to_string(message));
}

void UIO_CMD::ShowMessage(int message, int argument)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Record("ShowMessage " + std::to_string(message) + " " + std::to_string(argument));
}

// Scripted answers are used first, in order, then the default. For example, with the script "ask
// 0", the first call answers 0 and every later call answers 1.
int UIO_CMD::AskUser(int message)
{
    std::lock_guard<std::mutex> hold(m_lock);
    int answer = m_defaultAsk;
    if (!m_asks.empty()) {
        answer = m_asks.front();
        m_asks.pop_front();
    }
    Record("AskUser " + std::to_string(message) + " -> " + std::to_string(answer));
    return answer;
}

// The call is recorded before the null check, so a call with no buffer still appears in Calls. A
// non-null buffer must hold kInputBufferSize bytes. A longer answer is cut so that the terminator
// still fits.
void UIO_CMD::ReadInput(int message, char* buffer)
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::string answer = m_defaultInput;
    if (!m_inputs.empty()) {
        answer = m_inputs.front();
        m_inputs.pop_front();
    }
    Record("ReadInput " + std::to_string(message) + " -> " + answer);
    if (!buffer)
        return;
    std::size_t n = std::min<std::size_t>(answer.size(), kInputBufferSize - 1);
    std::memcpy(buffer, answer.data(), n);
    buffer[n] = '\0';
}

void UIO_CMD::ShowFatal(int message)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Record("ShowFatal " + std::to_string(message));
}

void UIO_CMD::ShowValue(int message, int kind, int value)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Record("ShowValue " + std::to_string(message) + " " + std::to_string(kind) + " " +
           std::to_string(value));
}

// Only SetUIMode is recorded. GetUIMode reads the mode without adding a line.
void UIO_CMD::SetUIMode(int mode)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Record("SetUIMode " + std::to_string(mode));
    m_mode = mode;
}

int UIO_CMD::GetUIMode()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_mode;
}

// Lines add to the ask and input queues without replacing earlier entries. The defaults and the
// mode are overwritten. Unknown words are ignored, and atoi turns a non-numeric argument into 0.
void UIO_CMD::LoadScript(const std::string& text)
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Dropping a trailing carriage return lets scripts with Windows line endings work.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // When a line has no space, find gives npos and the whole line is the word.
        std::string word = line.substr(0, line.find(' '));
        // The rest is everything after the first space, so "input 12" gives "12" and "input "
        // gives an empty answer.
        std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : "";
        if (word == "ask")
            m_asks.push_back(std::atoi(rest.c_str()));
        else if (word == "input")
            m_inputs.push_back(rest);
        else if (word == "default-ask")
            m_defaultAsk = std::atoi(rest.c_str());
        else if (word == "default-input")
            m_defaultInput = rest;
        else if (word == "mode")
            m_mode = std::atoi(rest.c_str());
    }
}

// The list is returned as a copy made under the lock, so a reader never sees it while another
// thread appends.
std::vector<std::string> UIO_CMD::Calls() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_calls;
}

// These values match the member initialisers. The log path is kept.
void UIO_CMD::Reset()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_asks.clear();
    m_inputs.clear();
    m_defaultAsk = 1;
    m_defaultInput = "0";
    m_mode = 2;
    m_calls.clear();
}

// The object is created with new, so the caller releases it with delete.
extern "C" UserIO* create_UIO_CMD()
{
    return new UIO_CMD();
}
