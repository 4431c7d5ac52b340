// Reads an entry of an object's table of virtual operations by position.
// Components outside the package call the maintenance interfaces by slot,
// so tests check that each operation stands at its agreed position.
#pragma once

template <typename Fn, typename Object>
Fn VirtualSlot(Object* object, int index)
{
    using Entry = void (*)();
    Entry* table = *reinterpret_cast<Entry**>(object);
    return reinterpret_cast<Fn>(table[index]);
}
