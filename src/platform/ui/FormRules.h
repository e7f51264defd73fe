#pragma once
// How every form takes the keyboard, without the widgets: FormKeys feeds it the form's keys and focus
// changes.
//
// - A field's check runs whenever the field is left (by Tab, Return or a click), whether or not its
//   text changed since the last check. A field the user has not typed into and that is still blank
//   raises nothing when left: it waits, and is judged when the form enters.
// - A check may refuse what the field holds (it has said why). A refused Tab keeps the keyboard in the
//   field; a refused Return ends there. Otherwise the focus goes only where the user sends it: a Tab
//   follows the form's Tab order, a click stays where it landed. No check moves it.
// - Return anywhere in the form runs the check of the field that has the keyboard, if a field has it,
//   then judges every waiting field, then presses the default button, only if every check accepted and
//   the button is enabled once the checks have run. A click on the default button is the same as Return
//   where the keyboard is. A field that acts by itself is a form of its own: its Return judges it alone
//   and runs its own action.
// - While a check runs or the default button acts, the focus changes they cause (an alert taking the
//   keyboard, a field emptied and refilled, the form moving on to its next entry) leave no field: no
//   check runs twice or inside another.
// - A check or the default button may close the form, but must not delete it (and these rules with it)
//   before control is back in the event loop: close it, or delete it later. The rules go on using their
//   own state once a check or the button has returned.
// - Escape in a field that can be cancelled abandons what it holds: no check runs, what was typed is
//   forgotten, and the cancel puts the form back as it was before the field opened. The focus changes
//   the cancel causes leave no field.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace tavrine {

class FormRules {
public:
    // True: the field's text is accepted (an empty field may be accepted and still keep the default
    // button off). False: refused, after the check has told the user why.
    using Check = std::function<bool()>;
    using Field = size_t;

    // The default button: whether it is enabled now, and what pressing it does.
    void setDefaultButton(std::function<bool()> enabled, std::function<void()> press);
    // Whether a field is blank now: empty, and open to typing.
    using Blank = std::function<bool()>;

    // A one-line field; without a check it accepts whatever it holds. Without `blank` it never waits
    // for the form to enter: every leave checks it. With `onReturn`, an accepted Return in the field
    // runs it rather than the default button: a field that is a form of its own.
    Field addField(Check check = {}, Blank blank = {}, std::function<void()> onReturn = {});
    // What Escape in `field` does: true when it abandoned an entry and took the key.
    using Cancel = std::function<bool()>;
    void setCancel(Field field, Cancel cancel);
    // Escape in `field`: its cancel, if it has one. True when the key was used.
    bool escapeKey(Field field);
    // The user typed into `field`: from now on every leave checks it, blank or not.
    void edited(Field field);

    // Tab or Backtab in `field`: its check. True lets the key move the focus along the Tab order; the
    // focus change that follows is the same leave and runs no second check.
    bool tab(Field field);
    // Return in `field`: its check and the waiting fields', then the enabled default button if they
    // all accepted.
    void returnKey(Field field);
    // Return where no field has the keyboard (a check box, a pop-up): the waiting fields' checks, then
    // the enabled default button if they accepted.
    void returnElsewhere();
    // The default button clicked; `focus` is the field that has the keyboard, if any.
    void clickDefault(std::optional<Field> focus);
    // `field` lost the keyboard in any other way (a click elsewhere, a mnemonic): its check, unless
    // a Tab already ran it or the form itself is busy with a check or its default button.
    void left(Field field);
    // A field got the keyboard: the leave of any field before it is over.
    void entered();

    // A check is running or the default button is acting.
    bool busy() const { return busy_; }
    // How many checks have run, for the form's tests.
    size_t checksRun() const { return checksRun_; }

private:
    struct Entry {
        Check check;
        Blank blank;
        std::function<void()> onReturn;
        Cancel cancel;
        bool edited = false;
        bool tabbedOut = false; // a Tab already judged this leave
    };
    // The leave's verdict; none while the form is busy (the leave is not the user's).
    std::optional<bool> run(Field field);
    // The check's verdict, whether or not the field waits; none while the form is busy.
    std::optional<bool> judge(Field field);
    bool waits(Field field) const;
    // The waiting fields' checks, in the form's order: false at the first refusal.
    bool judgeWaiting();
    void press();
    void act(const std::function<void()>& action);

    std::vector<Entry> fields_;
    std::function<bool()> defaultEnabled_;
    std::function<void()> pressDefault_;
    bool busy_ = false;
    size_t checksRun_ = 0;
};

} // namespace tavrine
