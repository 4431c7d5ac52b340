// Decodes the printer's information block into the printer dictionary:
// status values, the printer-id check against the configured model, the
// printer and alert status checks, then the cartridge, alignment, paper and
// ink decoders. Codes go to the NPA client's error queue.
#pragma once

#include "maintenance/devstat/AlignmentData.h"
#include "maintenance/devstat/CartridgeData.h"
#include "maintenance/devstat/InkData.h"
#include "maintenance/devstat/MediaData.h"

#include <memory>

class CacheObject;
class Communications;
class PrinterDictionary;

class PrinterData {
public:
    // client receives the codes: the process's NPA client.
    PrinterData(PrinterDictionary* dictionary, Communications* client);
    ~PrinterData();

    // 0 all well; -1 a check failed (codes queued); -4 decoded with
    // cartridge conditions queued.
    int Initialize(CacheObject* cache);

    int CheckWrongPrinter(int printerId);
    int CheckAlertStatus(int status);
    int CheckPrinterStatus(int status);

    // The code a printer status value raises (status 1-4), else 0. The NPA
    // client's status query shares it.
    static int PrinterStatusCode(int status);

private:
    PrinterDictionary* m_dictionary;  // not owned
    Communications* m_client;         // not owned
    std::unique_ptr<InkData> m_ink;
    std::unique_ptr<MediaData> m_media;
    std::unique_ptr<AlignmentData> m_alignment;
    std::unique_ptr<CartridgeData> m_cartridge;
};
