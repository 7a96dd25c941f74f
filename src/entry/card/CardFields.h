#pragma once
// The entry card's text fields by name: each name is the field's place in the card's row of
// text boxes. Fields 9 and 10 exist but are never shown.
namespace entry::field {

enum : int {
    Licence = 0,
    ClassName = 1,
    Bib = 2,
    Prefecture = 3,
    RiderName = 4,
    Reading = 5,
    Address1 = 6,
    Address2 = 7,
    Phone = 8,
    Hidden9 = 9,
    Hidden10 = 10,
    Club = 11,
    EmergencyPhone = 12,
    EntryFee = 13,
    Remarks = 14,
    Assistant = 15,
    Count = 16,
};

} // namespace entry::field
