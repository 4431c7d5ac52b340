// The tasks that only read and show: ink levels, printer status and the
// printer information values. Each reads the printer's information afresh
// through the print engine, then shows dictionary keys.
#pragma once

#include "maintenance/inkcare/MaintenanceTask.h"

class IPrintEngine;
class PrinterDictionary;
class UserIO;

class InfoTask : public MaintenanceTask {
public:
    InfoTask(PrinterDictionary* dictionary, IPrintEngine* engine, UserIO* ui)
        : m_engine(engine), m_dictionary(dictionary), m_ui(ui) {}

protected:
    bool Fetch(int key, int& value);
    void Show(int message);
    void ShowValue(int message, int kind, int value);

    IPrintEngine* m_engine;          // not owned
    PrinterDictionary* m_dictionary;  // not owned
    UserIO* m_ui;                    // not owned
};

class InkLevels : public InfoTask {
public:
    using InfoTask::InfoTask;
    void PerformTask() override;
    void DisplayInkLevels(int slot1Type, int slot2Type);

private:
    unsigned m_levels[10] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
};

class PrinterStatus : public InfoTask {
public:
    using InfoTask::InfoTask;
    void PerformTask() override;
};

class PrinterInfo : public InfoTask {
public:
    using InfoTask::InfoTask;
    void PerformTask() override;
};
