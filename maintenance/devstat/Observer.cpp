// Observer set of an alert subject: see Observer.h.
#include "maintenance/devstat/Observer.h"

#include <vector>

// Null observers are ignored, and the set keeps each pointer once.
void ISubject::Attach(IObserver* observer)
{
    if (!observer)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_observers.insert(observer);
}

void ISubject::Detach(IObserver* observer)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_observers.erase(observer);
}

void ISubject::Notify(COMM_ErrCode code)
{
    // Notify calls a snapshot of the set, so an observer attached during Update is first called on
    // the next Notify, and one detached during it may still be called this time.
    std::vector<IObserver*> observers;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        observers.assign(m_observers.begin(), m_observers.end());
    }
    for (IObserver* observer : observers)
        observer->Update(code);
}
