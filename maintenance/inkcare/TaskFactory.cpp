// Task creation: see TaskFactory.h.
#include "maintenance/inkcare/TaskFactory.h"

#include "maintenance/devstat/PrinterDictionary.h"
#include "maintenance/inkcare/CommandLine.h"
#include "maintenance/inkcare/InfoTasks.h"
#include "maintenance/inkcare/PrintJob.h"

namespace {

// Dictionary key of the model's alignment method; ConfigData stores the file's ALIGNMENT_METHOD
// under this same key (91), so the value comes from the per-model configuration.
constexpr int kAlignmentMethodKey = 91;

}  // namespace

TaskFactory::TaskFactory() = default;
TaskFactory::~TaskFactory() = default;

MaintenanceTask* TaskFactory::CreateMaintenanceTask(int taskId, PrinterDictionary* dictionary,
                                                    IPrintEngine* engine, UserIO* ui)
{
    // The held task is destroyed first, so an unknown id or a failed fetch leaves no task and
    // returns null rather than the previous one.
    m_task.reset();
    switch (taskId) {
    case CommandLine::TASK_ALIGN: {
        int method = 0;
        // Without a dictionary, or when the fetch reports failure (nonzero), no alignment task is
        // created.
        if (!dictionary || dictionary->FetchInt(kAlignmentMethodKey, &method) != 0)
            break;
        // Method 0 gives ManualAlignment and 1 gives ScanbackAlignment; any other fetched value,
        // such as 2 or -1, falls through to AlignmentJob.
        if (method == 0)
            m_task = std::make_unique<ManualAlignment>(dictionary, engine, ui);
        else if (method == 1)
            m_task = std::make_unique<ScanbackAlignment>(dictionary, engine, ui);
        else
            m_task = std::make_unique<AlignmentJob>(dictionary, engine, ui);
        break;
    }
    case CommandLine::TASK_CLEAN: m_task = std::make_unique<CleanJob>(dictionary, engine, ui); break;
    case CommandLine::TASK_INKLEVELS: m_task = std::make_unique<InkLevels>(dictionary, engine, ui); break;
    case CommandLine::TASK_TESTPAGE: m_task = std::make_unique<TestPage>(dictionary, engine, ui); break;
    case CommandLine::TASK_STATUS: m_task = std::make_unique<PrinterStatus>(dictionary, engine, ui); break;
    case CommandLine::TASK_PRINTERINFO: m_task = std::make_unique<PrinterInfo>(dictionary, engine, ui); break;
    default: break;
    }
    // Null when no case created a task; the factory keeps ownership.
    return m_task.get();
}
