// The two cartridge slots of the information block: their types and values
// into the dictionary, and the checks of what the slots hold (missing,
// unknown or swapped cartridges, combinations the model rules out).
// Slot 1 holds the colour cartridge, slot 2 the black or the photo one.
#pragma once

class CacheObject;
class Communications;
class PrinterDictionary;

class CartridgeData {
public:
    CartridgeData(PrinterDictionary* dictionary, Communications* client)
        : m_dictionary(dictionary), m_client(client) {}

    // 0 all well; -4 cartridge conditions queued; -1 a check failed.
    int Initialize(CacheObject* cache);
    // slot1 and slot2 are the slots' type bytes.
    int CheckCartErrors(int slot1, int slot2);

private:
    PrinterDictionary* m_dictionary;  // not owned
    Communications* m_client;         // not owned; receives the codes
};
