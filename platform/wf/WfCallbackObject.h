// Holder of named callbacks: members of other objects registered under a name and run
// synchronously, in registration order, when the holder calls that name.
#ifndef WF_CALLBACK_OBJECT_H
#define WF_CALLBACK_OBJECT_H

#include <functional>
#include <map>
#include <string>
#include <vector>
#pragma GCC visibility push(default)

class WfCallbackObject;

typedef void (WfCallbackObject::*WfCallbackMember)(WfCallbackObject* caller, void* clientData,
                                                   void* callData);

class WfCallbackObject {
public:
    WfCallbackObject();
    WfCallbackObject(const WfCallbackObject&) = delete;
    WfCallbackObject& operator=(const WfCallbackObject&) = delete;
    virtual ~WfCallbackObject();

    // Registers member of target under name; client data is handed back on every call.
    void addCallback(const char* name, WfCallbackObject* target, WfCallbackMember member,
                     void* clientData = nullptr);

    // The same for a member of a derived class whose first parameter is any class derived
    // from WfCallbackObject (the caller is passed down-cast, null when it is not of that class).
    template <class T, class C>
    void addCallback(const char* name, T* target, void (T::*member)(C*, void*, void*),
                     void* clientData = nullptr)
    {
        addEntry(
            name, target, memberKey(member),
            [target, member](WfCallbackObject* caller, void* cd, void* data) {
                (target->*member)(dynamic_cast<C*>(caller), cd, data);
            },
            clientData);
    }

    // Removes the registrations of target under name (every member when member is null).
    void removeCallback(const char* name, WfCallbackObject* target,
                        WfCallbackMember member = nullptr);
    template <class T, class C>
    void removeCallback(const char* name, T* target, void (T::*member)(C*, void*, void*))
    {
        removeEntries(name, target, memberKey(member));
    }

    // Runs every callback registered under name, in registration order, before returning.
    // A callback may add or remove registrations; removed ones are not run afterwards.
    void callCallbacks(const char* name, void* callData);

    int hasCallbacks(const char* name) const;

private:
    typedef std::function<void(WfCallbackObject*, void*, void*)> Invoker;
    struct Entry {
        unsigned long id;
        WfCallbackObject* target;
        std::string member;
        Invoker invoke;
        void* clientData;
    };

    template <class M>
    static std::string memberKey(M member)
    {
        return std::string(reinterpret_cast<const char*>(&member), sizeof member);
    }

    void addEntry(const char* name, WfCallbackObject* target, const std::string& member,
                  Invoker invoke, void* clientData);
    void removeEntries(const char* name, WfCallbackObject* target, const std::string& member);
    void forgetTarget(WfCallbackObject* target);
    int isRegistered(const std::string& name, unsigned long id) const;

    std::map<std::string, std::vector<Entry>> _callbacks;
    // Holders this object is registered with, so that its destruction unregisters it.
    std::map<WfCallbackObject*, int> _senders;
    unsigned long _nextId;
};

#pragma GCC visibility pop
#endif
