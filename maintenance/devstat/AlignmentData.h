// Copies the printer's alignment values from the information block to
// their dictionary keys.
#pragma once

class CacheObject;
class PrinterDictionary;

class AlignmentData {
public:
    explicit AlignmentData(PrinterDictionary* dictionary) : m_dictionary(dictionary) {}
    int Initialize(CacheObject* cache);

private:
    PrinterDictionary* m_dictionary;  // not owned
};
