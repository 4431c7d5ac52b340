// The observer pattern by which printer alerts reach the print engine: the
// alert subject notifies every attached observer of each decoded alert code.
#pragma once

#include "maintenance/devstat/CommErrCode.h"

#include <mutex>
#include <set>

class IObserver {
public:
    virtual ~IObserver() = default;
    virtual void Update(COMM_ErrCode code) = 0;
};

class ISubject {
public:
    virtual ~ISubject() = default;
    // An observer is held at most once; attaching it again changes nothing.
    virtual void Attach(IObserver* observer);
    virtual void Detach(IObserver* observer);
    // Calls Update on every attached observer, in the order of their
    // addresses. Observers may block (a handler asks the user), so they are
    // called outside the lock that guards the set.
    virtual void Notify(COMM_ErrCode code);

private:
    std::mutex m_lock;
    std::set<IObserver*> m_observers;
};
