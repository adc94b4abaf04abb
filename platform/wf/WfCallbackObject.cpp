/*
 * Keeps lists of callbacks by name and calls them in the order they were added. A registration is
 * recorded at both ends: the holder stores an entry in _callbacks, and the target counts in
 * _senders how many entries each holder has for it. Whichever object dies first uses its own
 * record to clear the other's. An object registered with itself is left out of _senders.
 */
#include "platform/wf/WfCallbackObject.h"

#include <algorithm>

WfCallbackObject::WfCallbackObject() : _nextId(1)
{
}

WfCallbackObject::~WfCallbackObject()
{
    // Unregister from every holder that would otherwise call into this dead object.
    for (auto& sender : _senders)
        sender.first->forgetTarget(this);
    // The holder is erased from _senders outright, not counted down, since all its entries go at
    // once; repeating this for the same target does nothing.
    for (auto& named : _callbacks)
        for (Entry& e : named.second)
            if (e.target && e.target != this)
                e.target->_senders.erase(this);
}

void WfCallbackObject::addCallback(const char* name, WfCallbackObject* target,
                                   WfCallbackMember member, void* clientData)
{
    addEntry(
        name, target, memberKey(member),
        [target, member](WfCallbackObject* caller, void* cd, void* data) {
            (target->*member)(caller, cd, data);
        },
        clientData);
}

void WfCallbackObject::addEntry(const char* name, WfCallbackObject* target,
                                const std::string& member, Invoker invoke, void* clientData)
{
    if (!name || !target)
        return;
    _callbacks[name].push_back(Entry {_nextId++, target, member, std::move(invoke), clientData});
    // Two entries for one target make the count 2, so removing one of them still leaves this
    // holder known to the target.
    if (target != this)
        target->_senders[this]++;
}

void WfCallbackObject::removeCallback(const char* name, WfCallbackObject* target,
                                      WfCallbackMember member)
{
    // A null member becomes an empty key, which removeEntries takes as matching every member of
    // the target.
    removeEntries(name, target, member ? memberKey(member) : std::string());
}

void WfCallbackObject::removeEntries(const char* name, WfCallbackObject* target,
                                     const std::string& member)
{
    if (!name)
        return;
    auto it = _callbacks.find(name);
    if (it == _callbacks.end())
        return;
    std::vector<Entry>& list = it->second;
    for (auto e = list.begin(); e != list.end();) {
        if (e->target == target && (member.empty() || e->member == member)) {
            if (target != this) {
                auto s = target->_senders.find(this);
                if (s != target->_senders.end() && --s->second == 0)
                    target->_senders.erase(s);
            }
            e = list.erase(e);
        } else {
            ++e;
        }
    }
}

// Runs while the target's destructor walks its _senders, so it must leave that map alone and drop
// only the entries.
void WfCallbackObject::forgetTarget(WfCallbackObject* target)
{
    for (auto& named : _callbacks) {
        std::vector<Entry>& list = named.second;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [target](const Entry& e) { return e.target == target; }),
                   list.end());
    }
}

int WfCallbackObject::isRegistered(const std::string& name, unsigned long id) const
{
    auto it = _callbacks.find(name);
    if (it == _callbacks.end())
        return 0;
    for (const Entry& e : it->second)
        if (e.id == id)
            return 1;
    return 0;
}

void WfCallbackObject::callCallbacks(const char* name, void* callData)
{
    if (!name)
        return;
    auto it = _callbacks.find(name);
    if (it == _callbacks.end())
        return;
    // Work on a copy: a callback may change the list, or even delete a target it removes.
    std::vector<Entry> snapshot = it->second;
    std::string key(name);
    // Each entry has its own id from _nextId, so one removed by an earlier callback is skipped
    // even if the same target and member were added again meanwhile; the new entry waits for the
    // next call.
    for (const Entry& e : snapshot)
        if (isRegistered(key, e.id))
            e.invoke(this, e.clientData, callData);
}

int WfCallbackObject::hasCallbacks(const char* name) const
{
    if (!name)
        return 0;
    auto it = _callbacks.find(name);
    return it != _callbacks.end() && !it->second.empty();
}
