/*
 * Copies the four parts of a message into the object unchanged.
 */
#include "vordix/views/MsgInfo.h"

MsgInfo::MsgInfo(unsigned char clear_, JmStr text_, unsigned char transient_, MessageType type_)
    : clear(clear_), text(text_), transient(transient_), type(type_)
{
}
