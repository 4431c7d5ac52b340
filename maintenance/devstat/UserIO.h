// The user interface of the maintenance path, a component outside the
// package (libpanelio, class UIO_CMD): every message, prompt and value
// reaches the user through it by numeric message id. Callers reach it
// through fixed virtual slots, so the declaration order below, unused slots
// included, is the component's binary interface.
#pragma once

class UserIO {
public:
    // Message ids travel as plain integers; -1 reaches AskUser for printer
    // error codes that have no message of their own.
    enum UIO_ErrorMessages : int {
        UIO_NO_MESSAGE = -1,
    };

    // ShowValue kinds.
    static constexpr int kValueRaw = 1;
    static constexpr int kValuePercent = 6;
    // ReadInput fills a buffer of this many bytes.
    static constexpr int kInputBufferSize = 512;

    virtual int Unused0() = 0;
    virtual int Unused1() = 0;
    virtual void ShowWarning(int message) = 0;                // slot 2
    virtual void ShowMessage(int message, int argument) = 0;  // slot 3
    // slot 4: non-zero when the user chooses to cancel, 0 to go on.
    virtual int AskUser(int message) = 0;
    // slot 5: buffer holds kInputBufferSize bytes; afterwards a
    // zero-terminated answer.
    virtual void ReadInput(int message, char* buffer) = 0;
    virtual void ShowFatal(int message) = 0;                  // slot 6
    virtual int Unused7() = 0;
    virtual void ShowValue(int message, int kind, int value) = 0;  // slot 8
    virtual void SetUIMode(int mode) = 0;                     // slot 9
    virtual int GetUIMode() = 0;                              // slot 10

protected:
    // The user interface lives as long as the process; nothing deletes it.
    ~UserIO() = default;
};
