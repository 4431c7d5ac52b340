// One instance per process of an adapter state class: made on first use by
// GetInstance, deleted by DestroyInstance. The adapters of a kind share
// their states, and the last adapter of the kind to go destroys them.
#pragma once

#include <mutex>

namespace hostlink {

template <class State>
class StateSingleton {
 public:
  static State* GetInstance() {
    std::lock_guard<std::mutex> guard(lock_);
    if (_instance == nullptr) _instance = new State;
    return _instance;
  }
  static void DestroyInstance() {
    std::lock_guard<std::mutex> guard(lock_);
    delete _instance;
    _instance = nullptr;
  }

  static State* _instance;

 private:
  static std::mutex lock_;
};

template <class State>
State* StateSingleton<State>::_instance = nullptr;
template <class State>
std::mutex StateSingleton<State>::lock_;

}  // namespace hostlink
