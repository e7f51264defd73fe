#pragma once
// What the instrumentation model asks of its window. The window sets itself as `inA.inDelegate` when
// its view loads and clears the pointer when it goes; every call is skipped while none is set.

#include <string>

namespace tavrine {

class AddEditCheckInst {
public:
    virtual ~AddEditCheckInst() = default;
    virtual void reloadInstTable() {}
    virtual void reloadSsnTables() {}
    virtual void refreshSsnHdrs() {}
    virtual void deselectInstRefresh() {}
    virtual void changeBttnTitle() {}
    // The date field of session s shows `inA.ssnDateArray[s]`.
    virtual void showSsnDate(int session) = 0;
    // The session name and date fields (`ssnNameFldArr`, `ssnDateFldArr`).
    virtual void setSsnNameField(int session, const std::string& text) = 0;
    virtual void setSsnNameEditable(int session, bool editable) = 0;
    virtual void setSsnDateField(int session, const std::string& text) = 0;
};

} // namespace tavrine
