// Paper values of the information block and the paper-type check that the
// information decoding and the paper status query share.
#pragma once

class CacheObject;
class Communications;
class PrinterDictionary;

class MediaData {
public:
    MediaData(PrinterDictionary* dictionary, Communications* client)
        : m_dictionary(dictionary), m_client(client) {}

    int Initialize(CacheObject* cache);
    // Queues the code of a paper problem (42-46) and answers -1; 0 for a
    // usable paper type. source is 1 or 2.
    int CheckPaperType(int type, int source);
    // Nothing calls it; answers 0.
    int CheckPaperTypeMismatch();

private:
    PrinterDictionary* m_dictionary;  // not owned
    Communications* m_client;         // not owned; receives the codes
};
