#ifndef INFOOBJ_H
#define INFOOBJ_H

#include "jmds/JmStr.h"
#pragma GCC visibility push(default)

class InfoLoc;

// A stored link object of the link store: owns one location and gives the definition string
// by which the store knows two links that point at the same information, whatever their
// cookies. Its static cookie maker serves every part of the system that needs a new cookie.
class InfoObj {
public:
    // Takes ownership of a location made with new.
    explicit InfoObj(InfoLoc& loc);
    InfoObj(const InfoObj& other);
    InfoObj& operator=(const InfoObj& other);
    virtual ~InfoObj();

    // Sets out to the text of a fresh UUID; false (out unchanged) when the UUID service fails.
    static bool cookie(JmStr& out);

    // Replaces the location with a new one and derives the fields from it again.
    void restore(InfoLoc* loc);

    int index() const { return _index; }
    void index(int value) { _index = value; }
    JmStr type() const { return _type; }
    JmStr cookie() const;
    JmStr title() const;
    short refs() const { return _refs; }
    JmStr note() const;
    void note(JmStr& text);
    JmStr eid() const { return _eid; }
    void eid(int value);
    InfoLoc* loc() const { return _loc; }
    // The location text.
    JmStr guts() const;
    JmStr defn() const;

private:
    void derive();

    int _index;
    JmStr _type;
    JmStr _eid;
    short _refs;
    InfoLoc* _loc;
};

#pragma GCC visibility pop
#endif
