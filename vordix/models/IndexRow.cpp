/*
 * Starts a row unselected, not highlighted and without a widget.
 */
#include "vordix/models/IndexRow.h"

IndexRow::IndexRow(IndexConcept* concept, IndexView* view)
    : _view(view), _handle(0), _concept(concept), _widget(nullptr), _selected(0), _highlighted(0)
{
}
