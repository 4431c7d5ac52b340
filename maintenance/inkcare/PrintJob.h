// The maintenance tasks that make the printer print: alignment, cleaning
// (both stream a model's "blast" file of printer data through the print
// engine, or send a short maintenance command when the model has none) and
// the test page (through the CUPS lp command).
#pragma once

#include "maintenance/inkcare/MaintenanceTask.h"

#include <chrono>
#include <string>

class IPrintEngine;
class PrinterDictionary;
class UserIO;

class PrintJob : public MaintenanceTask {
public:
    // Results of Print, SendFile, SendCmd, InitJob and SetBlastFile.
    static constexpr int kDone = 1;
    static constexpr int kFailed = 2;
    static constexpr int kNotPossible = 3;

    PrintJob(PrinterDictionary* dictionary, IPrintEngine* engine, UserIO* ui)
        : m_engine(engine), m_dictionary(dictionary), m_ui(ui) {}
    virtual int Print() = 0;

    // PrePrint, then StartJob: 1 when both went well, else 3.
    int InitJob();
    // In the non-interactive mode, the printer information first.
    void DisplayPrinterInfo();
    void SetPrintEngine(IPrintEngine* engine) { m_engine = engine; }
    void SetPrinterDictionary(PrinterDictionary* dictionary) { m_dictionary = dictionary; }
    void SetUIO(UserIO* ui) { m_ui = ui; }

protected:
    void Show(int message);

    IPrintEngine* m_engine;          // not owned
    PrinterDictionary* m_dictionary;  // not owned
    UserIO* m_ui;                    // not owned
};

class BlastJob : public PrintJob {
public:
    enum InkSet : int { kBlackOnly = 0, kColourOnly = 1, kBlackAndColour = 2, kPhotoAndColour = 3, kNoInkSet = 4 };

    BlastJob(PrinterDictionary* dictionary, IPrintEngine* engine, UserIO* ui, unsigned char commandByte);

    int Print() override;
    int SendFile();
    int SendCmd();
    // The installed cartridges as an ink set (dictionary keys 5 and 16).
    int GetInkset();
    bool BlastFileExist() const;
    const std::string& BlastFile() const { return m_blastFile; }

    // Blast files are read and sent in chunks of this size, paced so the
    // printer keeps up.
    static constexpr std::size_t kChunkSize = 2048;
    static constexpr int kSlowChunks = 100;
    // How the pauses between chunks are taken; a test can watch them.
    static void (*s_pause)(std::chrono::milliseconds);

protected:
    // 1 with the path of the ink set's file; 3 without one.
    int SetBlastFileFrom(const char* const fileNames[5]);

    unsigned char m_command[13];
    std::string m_blastFile;
    int m_inkset = kNoInkSet;
};

class AlignmentJob : public BlastJob {
public:
    AlignmentJob(PrinterDictionary* dictionary, IPrintEngine* engine, UserIO* ui)
        : BlastJob(dictionary, engine, ui, 0x00) {}
    // An alignment method without a task of its own.
    void PerformTask() override;
    int SetBlastFile();

protected:
    int m_alignmentInkset = kNoInkSet;
};

class ManualAlignment : public AlignmentJob {
public:
    using AlignmentJob::AlignmentJob;
    void PerformTask() override;

    // The triplet list that carries the answers of an ink set (answers[i]
    // belongs to prompt 75 + i).
    static std::string ValuesList(int inkset, const unsigned answers[7]);

private:
    // False when the input ended before a valid answer came.
    bool Prompt(int message, unsigned limit, unsigned& value);
    unsigned m_values[7] = {};
};

class ScanbackAlignment : public AlignmentJob {
public:
    using AlignmentJob::AlignmentJob;
    void PerformTask() override;
};

class CleanJob : public BlastJob {
public:
    CleanJob(PrinterDictionary* dictionary, IPrintEngine* engine, UserIO* ui)
        : BlastJob(dictionary, engine, ui, 0x01) {}
    void PerformTask() override;
    int SetBlastFile();
};

class TestPage : public PrintJob {
public:
    TestPage(PrinterDictionary* dictionary, IPrintEngine* engine, UserIO* ui);
    void PerformTask() override;
    int Print() override;

private:
    std::string m_file;
};
