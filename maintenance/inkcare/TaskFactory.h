// Creates the one task of a run from the task id of the command line.
#pragma once

#include <memory>

class IPrintEngine;
class MaintenanceTask;
class PrinterDictionary;
class UserIO;

class TaskFactory {
public:
    TaskFactory();
    ~TaskFactory();
    // Replaces the held task; none for ids without a task, and for the
    // alignment when the model's alignment method is unknown.
    MaintenanceTask* CreateMaintenanceTask(int taskId, PrinterDictionary* dictionary, IPrintEngine* engine,
                                           UserIO* ui);
    MaintenanceTask* GetMaintenanceTask() const { return m_task.get(); }

private:
    std::unique_ptr<MaintenanceTask> m_task;
};
