// Element walks that the caller steps, and traversals that call back. A damaged book can
// only make them end early: each stops after visiting as many elements as the book has.
#include <string.h>
#include "engine/base/os.h"
#include "engine/book/etpriv.h"

// Visits a subtree in two ways. A sequence hands the caller an element and a state per call: 1 at
// the element's start, -1 at its end, with 0 kept inside the generator once the walk is over. The
// callback traversals go through run() and travStep(), which keep their stop flag and visit count
// in the shared trav, so a callback must not start another of them. ETsimpleTrav stands apart: it
// counts through element numbers and leaves trav alone.
enum { ET_TRAV_TYPE_MAX = 511 };

// Returns null unless top is in the book and start lies in top's subtree. The caller releases the
// result with ETdestroySequence.
_EtGen* ETnewSequence(_Et* et, EtElement top, EtElement start, int state, int direction,
                      int descend)
{
    if (!et || top < 1 || top > ETgetLast(et, 1))
        return nullptr;
    if (start < top || start > ETgetLast(et, top))
        return nullptr;
    _EtGen* gen = (_EtGen*)OSmalloc(sizeof(_EtGen));
    if (!gen)
        return nullptr;
    gen->book = et;
    gen->top = top;
    gen->direction = direction < 0 ? -1 : 1;
    gen->current = start;
    gen->state = state < 0 ? -1 : 1;
    gen->descend = descend;
    gen->steps = 0;
    return gen;
}

static void step(_EtGen* g)
{
    _Et* et = g->book;
    // A sound walk takes two steps per element of the book at most.
    if (++g->steps > 2 * (uint64_t)ETgetLast(et, 0) + 2) {
        g->state = 0;
        return;
    }
    int entering = g->direction > 0 ? 1 : -1;
    // A childless element keeps its place and turns its state. If element 1 has the one child 2, a
    // forward walk gives 1/1, 2/1, 2/-1, 1/-1, and a backward walk from 1/-1 gives the reverse.
    if (g->state == entering && g->descend) {
        EtElement child =
            g->direction > 0 ? ETgetFChild(et, g->current) : ETgetLChild(et, g->current);
        if (child)
            g->current = child;
        else
            g->state = -entering;
        return;
    }
    // Tested before the sisters are asked for, so the walk does not leave top's subtree.
    if (g->current == g->top) {
        g->state = 0;
        return;
    }
    EtElement sister =
        g->direction > 0 ? ETgetRSister(et, g->current) : ETgetLSister(et, g->current);
    if (sister) {
        g->current = sister;
        g->state = entering;
    } else {
        g->current = ETgetParent(et, g->current);
        g->state = -entering;
    }
}

int ETnextSequence(_EtGen* gen, EtElement* el, int* state)
{
    if (!gen || !gen->state || !gen->current)
        return 0;
    if (el)
        *el = gen->current;
    if (state)
        *state = gen->state;
    step(gen);
    return 1;
}

// The given pair is passed over, not reported: with state -1 in a forward walk, the next call
// continues behind el's subtree.
int ETskipSequence(_EtGen* gen, EtElement el, int state)
{
    if (!gen)
        return 0;
    gen->current = el;
    gen->state = state;
    return ETnextSequence(gen, nullptr, nullptr);
}

void ETdestroySequence(_EtGen* gen)
{
    OSfree(gen);
}

// One traversal at a time: its state is module-wide.
static struct {
    _Et* et;
    int stop;
    EtTravProc pre, post;
    EtElement visits;
} trav;

// The callback gets the type in a shared buffer that the next call overwrites, cut to 511
// characters plus the terminator. A return of 0 sets trav.stop, which also suppresses the post
// calls of the ancestors still open.
static int call(EtTravProc fn, EtElement el)
{
    const char* type = ETgetType(trav.et, el);
    char* buffer = etShared.trav;
    size_t n = strlen(type);
    if (n > ET_TRAV_TYPE_MAX)
        n = ET_TRAV_TYPE_MAX;
    memcpy(buffer, type, n);
    buffer[n] = 0;
    if (!fn(el, buffer))
        trav.stop = 1;
    return !trav.stop;
}

static void travStep(EtElement el, int backward, int depth)
{
    if (!el || trav.stop)
        return;
    // The visit count ends a walk whose links form a loop, and the depth limit bounds the
    // recursion on the stack.
    if (++trav.visits > ETgetLast(trav.et, 0) || depth > 4096) {
        trav.stop = 1;
        return;
    }
    if (trav.pre && !call(trav.pre, el))
        return;
    EtElement c = backward ? ETgetLChild(trav.et, el) : ETgetFChild(trav.et, el);
    for (; c && !trav.stop; c = backward ? ETgetLSister(trav.et, c) : ETgetRSister(trav.et, c))
        travStep(c, backward, depth + 1);
    if (trav.stop)
        return;
    if (trav.post)
        call(trav.post, el);
}

static void start(_Et* et, EtTravProc pre, EtTravProc post)
{
    trav.et = et;
    trav.stop = 0;
    trav.pre = pre;
    trav.post = post;
    trav.visits = 0;
}

static void run(_Et* et, EtElement el, EtTravProc pre, EtTravProc post, int backward)
{
    if (!et || !el || el > ETgetLast(et, 0) || !etShared.trav)
        return;
    start(et, pre, post);
    travStep(el, backward, 0);
}

void ETtrav(_Et* et, EtElement el, EtTravProc pre, EtTravProc post)
{
    run(et, el, pre, post, 0);
}

void ETbackTrav(_Et* et, EtElement el, EtTravProc pre, EtTravProc post)
{
    run(et, el, pre, post, 1);
}

// Starts in mid-tree: visits from and its sisters in the walking direction, then climbs, calling
// post but not pre for the ancestors. Say top 1 has children 2 and 5, with 3 and 4 under 2: from 3
// forward, it visits 3 and 4, calls post for 2, visits 5, and calls post for 1.
static void fullTrav(_Et* et, EtElement top, EtElement from, EtTravProc pre, EtTravProc post,
                     int backward)
{
    if (!et || !etShared.trav)
        return;
    EtElement last = ETgetLast(et, top);
    auto sister = [&](EtElement e) { return backward ? ETgetLSister(et, e) : ETgetRSister(et, e); };
    while (from && from >= top && from <= last) {
        if (from == top) {
            run(et, top, pre, post, backward);
            return;
        }
        for (EtElement e = from; e; e = sister(e)) {
            run(et, e, pre, post, backward);
            if (trav.stop)
                return;
        }
        EtElement next = 0, a = ETgetParent(et, from);
        for (; a; a = ETgetParent(et, a)) {
            if (post) {
                start(et, pre, post);
                if (!call(post, a))
                    return;
            }
            if (a == top)
                return;
            if ((next = sister(a)))
                break;
        }
        // The next start has to lie further along in the walking direction, so the rounds of the
        // outer loop cannot repeat on circular links.
        if (!next || (backward ? next >= from : next <= from))
            return;
        from = next;
    }
}

void ETfullTrav(_Et* et, EtElement top, EtElement start, EtTravProc pre, EtTravProc post)
{
    fullTrav(et, top, start, pre, post, 0);
}

void ETfullBackTrav(_Et* et, EtElement top, EtElement start, EtTravProc pre, EtTravProc post)
{
    fullTrav(et, top, start, pre, post, 1);
}

void ETsimpleTrav(_Et* et, EtElement el, EtTravProc fn)
{
    if (!et || !el || el > ETgetLast(et, 0) || !fn)
        return;
    // Relies on numbers in document order: a subtree is the unbroken run from el to its last
    // element.
    EtElement last = ETgetLast(et, el);
    for (EtElement e = el; e <= last; e++)
        if (!fn(e, ETgetType(et, e)))
            return;
}
