#pragma once
// What the project-management model asks of its window. The window sets itself as `wFA.wfDelegate`
// when it is made and clears the pointer when it goes; every call is skipped while none is set.

namespace tavrine {

class PrjctMngmntStuff {
public:
    virtual ~PrjctMngmntStuff() = default;
    virtual void loadTeamData() = 0;       // "Add Team Member" on the member button; member table reloaded
    virtual void loadWfData() = 0;         // "Add Task" on the task button; cue-task table reloaded
    virtual void loadGlblData() = 0;       // "Add Task" on the task button; global-task table reloaded
    virtual void changeTmBttnTitle() = 0;  // the member sheet went: everything deselected
    virtual void changeTskBttnTitle() = 0; // the task sheet went: everything deselected
    virtual void wfCleanUp() = 0;          // counts, displays and tables in step with the model
    virtual int slctdGlbTblRow() const = 0;
    virtual void setSlctdGlbTblRow(int row) = 0;
};

} // namespace tavrine
