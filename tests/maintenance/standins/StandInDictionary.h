// Stand-in for the printer dictionary component (libmodeldict), which the
// package uses but does not deliver: an in-memory store of integers and
// byte strings under integer keys, safe to call from two threads.
//
// Preloading: when VSD_MODELDICT_FILE names a file, the first object reads
// it, one entry a line: `<key> <integer>` (decimal, or hexadecimal with 0x)
// or `<key> "text"`; lines starting with '#' are comments.
// Recording: when VSD_MODELDICT_LOG names a file, every store is appended to
// it as `StoreInt <key> <value>` or `StoreData <key> <text>`.
#pragma once

#include "maintenance/devstat/PrinterDictionary.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class StandInDictionary final : public PrinterDictionary {
public:
    StandInDictionary();
    ~StandInDictionary();

    void StoreData(int key, const void* bytes, int length) override;
    int Unused1() override { return 0; }
    void StoreInt(int key, int value) override;
    int Unused3() override { return 0; }
    int Unused4() override { return 0; }
    int FetchData(int key, char* buffer, int length) override;
    int Unused6() override { return 0; }
    int FetchInt(int key, int* value) override;

    // Test access.
    void Clear();
    void Erase(int key);
    std::optional<int> Int(int key) const;
    std::optional<std::vector<unsigned char>> Bytes(int key) const;
    // Loads entries in the file format above; false when a line is malformed.
    bool Load(const std::string& text);
    // When set, FetchData fills the whole buffer with the key's bytes and
    // never terminates them, as a careless component might.
    void SetUnterminatedFetch(bool on);

private:
    void Record(const std::string& line);

    mutable std::mutex m_lock;
    std::map<int, int> m_ints;
    std::map<int, std::vector<unsigned char>> m_bytes;
    bool m_unterminated = false;
    std::string m_logPath;
};
