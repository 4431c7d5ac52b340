// Plain exported interface of libhostlink for a program that runs in a CUPS
// print queue, and the creation functions of the transport object.
//
// Results of open, close and callback registration: 0 success, 1 wrong state
// or the USB device cannot be opened, 7 no chain, 8 the reader thread cannot
// be created, 9 a null handle. Writes return the bytes written, -1 on error.
#pragma once

#include "transport/interface/CommTransport.h"
#include "transport/interface/HDCDataType.h"

class HostDeviceCommunication;

extern "C" {

typedef int (*HDCReadCallback)(const unsigned char* data, unsigned long length);

// ("PRINT", "CUPS") gives the CUPS chain, ("PRINT", "USB") the USB chain;
// any other pair a handle without a connection.
HostDeviceCommunication* CreateHostDeviceCommunication(const char* type, const char* name);
int HDCOpen(HostDeviceCommunication* handle);
int HDCSetReadCallback(HostDeviceCommunication* handle, HDCReadCallback callback);
int HDCWrite(HostDeviceCommunication* handle, const unsigned char* data, unsigned long length,
             tagHDCDataType type);
// The time-out is not used by any layer.
int HDCWriteTO(HostDeviceCommunication* handle, const unsigned char* data, unsigned long length,
               tagHDCDataType type, double timeout);
int HDCClose(HostDeviceCommunication* handle);
void DestroyHostDeviceCommunication(HostDeviceCommunication* handle);

// The process-wide transport object (created on first use, never freed).
CommTransport* create_HDCTransport();
int destroy_HDCTransport();

}  // extern "C"
