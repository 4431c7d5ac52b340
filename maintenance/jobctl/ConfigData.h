// The per-model configuration of the maintenance libraries: finds the
// model's file by the queue's model prefix (dictionary key 124), reads its
// known keys as hexadecimal numbers and stores each one present in the
// printer dictionary (keys 79-98), where the status library, the error
// handlers and the maintenance tasks read them.
#pragma once

#include "maintenance/jobctl/CConfigFile.h"

#include <memory>
#include <string>

class PrinterDictionary;

class ConfigData {
public:
    // Results of GetDataInt and GetDataString.
    static constexpr int kNoReader = 0;
    static constexpr int kNoValue = 2;
    static constexpr int kValueRead = 3;

    // Dictionary key of the model prefix that names the file.
    static constexpr int kModelPrefixKey = 124;

    explicit ConfigData(PrinterDictionary* dictionary);
    ~ConfigData();
    ConfigData(const ConfigData&) = delete;
    ConfigData& operator=(const ConfigData&) = delete;

    // Reads and stores every known key; does nothing without a dictionary.
    int Initialize();

    int GetDataInt(const char* key, unsigned& value);
    int GetDataString(const char* key, std::string& value);

    // The model's file: the package's "/etc/" folder, the first (up to) four
    // characters of the model prefix, ".conf"; without a prefix the package's
    // own name stands in its place.
    void SetConfigFilePath();
    const std::string& GetConfigFilePath() const { return m_path; }

    // A value read as hexadecimal, with or without 0x; reading stops at the
    // first character that is no hexadecimal digit (none at all gives 0) and
    // saturates instead of wrapping.
    static unsigned ParseHex(const std::string& text);

private:
    void SetAllData();

    std::string m_path;
    std::unique_ptr<CConfigFile> m_reader;
    PrinterDictionary* m_dictionary;  // not owned
};
