// The one task a run of the maintenance program performs.
#pragma once

class MaintenanceTask {
public:
    virtual ~MaintenanceTask() = default;
    virtual void PerformTask() = 0;
};
