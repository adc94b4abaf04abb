/* The walk: parsed commands turned into drawing commands in points at the magnification. The
 * register frames live on the reader's stack, at most as deep as the postamble allows. */
#include <limits.h>
#include <math.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/hsh.h"
#include "engine/dvi/dvi_private.h"

// Puts the walk back at the first command and the bottom frame. Only that frame needs clearing,
// since push() fills each deeper one before it is used. depth must be reset because the parser
// counts its nesting in the same field.
void DVIstartSeq(_Dvi* dvi)
{
    if (!dvi || !dvi->stack)
        return;
    dvi->walk = 0;
    dvi->depth = 0;
    dvi->frame = dvi->stack;
    memset(dvi->frame, 0, sizeof(DviFrame));
}

static double scaled(const _Dvi* dvi, int32_t value)
{
    // The cast to double comes first so that value * zoom cannot overflow an int. zoom counts
    // thousandths: 655360 at zoom 2000 with unitsX 65536 gives 20.
    return (double)value * dvi->zoom / 1000.0 / dvi->unitsX;
}

/* Whole points, held within an int whatever the document says. */
static int clampedInt(double value)
{
    // The bounds are tested first because casting a double outside int's range is undefined; the
    // cast then drops the fraction.
    return value >= INT_MAX ? INT_MAX : value <= INT_MIN ? INT_MIN : (int)value;
}

static void move(_Dvi* dvi, double dx, double dy)
{
    dvi->command.kind = DVI_MOVE;
    dvi->command.dx = dx;
    dvi->command.dy = dy;
}

static void rule(_Dvi* dvi, int kind, const DviNode* node)
{
    dvi->command.kind = kind;
    // Rounding up keeps a thin rule from vanishing: 0.2 points becomes 1, not 0.
    dvi->command.width = clampedInt(ceil(scaled(dvi, node->a)));
    dvi->command.height = clampedInt(ceil(scaled(dvi, node->b)));
}

static void push(_Dvi* dvi)
{
    // Runs before the copy, so an h and v stored by the callback go into both the saved frame and
    // the new one, and pop() hands them back.
    if (dvi->pushCallback)
        dvi->pushCallback(dvi, dvi->client, &dvi->frame->h, &dvi->frame->v);
    dvi->stack[dvi->depth + 1] = *dvi->frame;
    dvi->depth++;
    dvi->frame = &dvi->stack[dvi->depth];
}

static void pop(_Dvi* dvi)
{
    // Depth 0 is not tested here because parseNesting() refuses such a pop. Register changes made
    // since the push are left behind in the upper frame.
    dvi->depth--;
    dvi->frame = &dvi->stack[dvi->depth];
    dvi->command.kind = DVI_POP;
    dvi->command.h = dvi->frame->h;
    dvi->command.v = dvi->frame->v;
}

/* Sets the register when the command carries a value, then gives its amount. */
static int32_t registerMove(int32_t* reg, const DviNode* node, int carries)
{
    // After a w1 carrying 500, a w0 moves by 500 again, until the register is set anew, cleared by
    // a page or restored by a pop.
    if (carries)
        *reg = node->a;
    return *reg;
}

static int font(_Dvi* dvi, const DviNode* node)
{
    const DviFont* f = (const DviFont*)HASHfind(dvi->fonts, node->a);
    if (!f)
        return 0;
    dvi->command.kind = DVI_FONT;
    dvi->command.name = f->fullName;
    // 12 points at zoom 1095 make 13.14, which is cut to 13.
    dvi->command.size = clampedInt((double)f->size * dvi->zoom / 1000);
    return 1;
}

/* 1 when the node produced a command, 0 when it produced none, -1 when it cannot be walked. */
static int step(_Dvi* dvi, const DviNode* node)
{
    DviFrame* f = dvi->frame;
    switch (node->kind) {
    case DVI_N_SET_CHAR:
    case DVI_N_PUT_CHAR:
        dvi->command.kind = node->kind == DVI_N_SET_CHAR ? DVI_SET_CHAR : DVI_PUT_CHAR;
        dvi->command.code = node->a;
        return 1;
    case DVI_N_SET_RULE:
        rule(dvi, DVI_SET_RULE, node);
        return 1;
    case DVI_N_PUT_RULE:
        rule(dvi, DVI_PUT_RULE, node);
        return 1;
    case DVI_N_BOP:
        f->w = f->x = f->y = f->z = 0;
        return 0;
    case DVI_N_EOP:
        return 0;
    case DVI_N_PUSH:
        push(dvi);
        // A push returns no command, so the client hears of it only through the callback.
        return 0;
    case DVI_N_POP:
        pop(dvi);
        return 1;
    case DVI_N_RIGHT:
        move(dvi, scaled(dvi, node->a), 0);
        return 1;
    case DVI_N_W:
    case DVI_N_SET_W:
        move(dvi, scaled(dvi, registerMove(&f->w, node, node->kind == DVI_N_SET_W)), 0);
        return 1;
    case DVI_N_X:
    case DVI_N_SET_X:
        move(dvi, scaled(dvi, registerMove(&f->x, node, node->kind == DVI_N_SET_X)), 0);
        return 1;
    case DVI_N_DOWN:
        move(dvi, 0, scaled(dvi, node->a));
        return 1;
    case DVI_N_Y:
    case DVI_N_SET_Y:
        move(dvi, 0, scaled(dvi, registerMove(&f->y, node, node->kind == DVI_N_SET_Y)));
        return 1;
    case DVI_N_Z:
    case DVI_N_SET_Z:
        move(dvi, 0, scaled(dvi, registerMove(&f->z, node, node->kind == DVI_N_SET_Z)));
        return 1;
    case DVI_N_FONT:
        return font(dvi, node) ? 1 : -1;
    default:
        return -1;
    }
}

int DVInextSeq(_Dvi* dvi, DviCommand** command)
{
    *command = nullptr;
    if (!dvi || !dvi->frame)
        return 0;
    // The handle's one command is reused, so a returned pointer holds its values only until the
    // next call. Clearing it keeps the previous command's fields from showing through.
    memset(&dvi->command, 0, sizeof dvi->command);
    while (dvi->walk < dvi->commandCount) {
        int made = step(dvi, &dvi->commands[dvi->walk++]);
        if (made < 0) {
            ERRraise(dvi->errors, DVI_ERR_MALFORMED);
            // Jumping to the end makes later calls return 0 without raising the error again.
            dvi->walk = dvi->commandCount;
            return 0;
        }
        if (made) {
            *command = &dvi->command;
            return 1;
        }
    }
    return 0;
}
