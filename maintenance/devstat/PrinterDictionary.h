// The process-wide printer dictionary, a component outside the package
// (libmodeldict, class PrinterDictionary): printer values under integer
// keys. Callers reach it through fixed virtual slots, so the declaration
// order below, unused slots included, is the component's binary interface.
#pragma once

class PrinterDictionary {
public:
    // slot 0: a later FetchData of the key gives these bytes.
    virtual void StoreData(int key, const void* bytes, int length) = 0;
    virtual int Unused1() = 0;
    // slot 2: a later FetchInt of the key gives this value.
    virtual void StoreInt(int key, int value) = 0;
    virtual int Unused3() = 0;
    virtual int Unused4() = 0;
    // slot 5: 0 when the key is present and its bytes were copied into
    // buffer (at most length bytes); non-zero otherwise. The copy need not
    // be terminated: callers terminate it themselves.
    virtual int FetchData(int key, char* buffer, int length) = 0;
    virtual int Unused6() = 0;
    // slot 7: 0 when the key is present and *value was written; non-zero
    // when it is absent.
    virtual int FetchInt(int key, int* value) = 0;

protected:
    // The dictionary lives as long as the process; nothing deletes it.
    ~PrinterDictionary() = default;
};
