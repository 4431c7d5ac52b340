// The transport face that the printer-status library drives: open a
// connection by name, write typed data down it and receive the printer's
// packets through a callback that runs on the transport's reader thread.
// Objects cross library boundaries through this interface, so the order of
// its operations is binding for every library that implements it.
#pragma once

class CommTransport {
public:
    virtual int CT_Open(char* name) = 0;
    virtual int CT_Close() = 0;
    // Replies never come this way; implementations read nothing.
    virtual int CT_Read(unsigned char* buffer, unsigned long length) = 0;
    // type is a tagHDCDataType value.
    virtual int CT_Write(unsigned char* data, unsigned long length, unsigned long type) = 0;
    virtual int CT_RegisterReadCallback(int (*callback)(unsigned char* data, int length)) = 0;

protected:
    // The process keeps its transport to the end; nobody deletes through
    // this interface.
    ~CommTransport() = default;
};
