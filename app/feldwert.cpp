/*
 * Reads an edit field's text as an integer, 0 when unreadable.
 */
#include "app/feldwert.h"

#include "notation/zahltext.h"

namespace umbrix {

int32_t FeldWert(std::string_view Text) {
    return GanzzahlLesen(Text).value_or(0);
}

} // namespace umbrix
