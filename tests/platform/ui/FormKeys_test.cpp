// The widgets' side of the forms' rules on small forms of their own: the Tab order follows the layout
// whatever order the controls were made in, and a form may be taken down in any order.

#include "platform/ui/FormKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace tavrine;

namespace {

// A control named `name`, made as a child of `form` now, laid out later.
template <class Control> Control* make(QWidget& form, const char* name) {
    auto* control = new Control(&form);
    control->setObjectName(name);
    return control;
}

// The names Tab visits from `start` until it comes back.
QStringList tabChain(QWidget* start) {
    start->setFocus(Qt::TabFocusReason);
    QStringList names{start->objectName()};
    for (int step = 0; step < 20; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == start)
            break;
        names << now->objectName();
    }
    return names;
}

struct OrderCase {
    const char* name;
    // Makes the controls in an order of its own and lays them out; returns the first stop.
    std::function<QWidget*(QWidget& form)> build;
    QStringList reading;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class TabOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TabOrder, FollowsTheLayoutNotTheOrderTheControlsWereMadeIn) {
    const OrderCase& c = GetParam();
    QWidget form;
    QWidget* first = c.build(form);
    auto* enter = make<QPushButton>(form, "enter");
    form.layout()->addWidget(enter);
    FormKeys keys(form, *enter, [] {});
    form.show();
    QApplication::setActiveWindow(&form);
    EXPECT_EQ(tabChain(first), c.reading);
}

const OrderCase kOrders[] = {
    {"FormRowsThenABoxBesideItsField",
     [](QWidget& form) {
         auto* players = make<QLineEdit>(form, "players");
         auto* notes = make<QLineEdit>(form, "notes");
         auto* section = make<QCheckBox>(form, "section");
         auto* name = make<QLineEdit>(form, "name");
         players->setEnabled(false);
         QObject::connect(section, &QCheckBox::toggled, players, &QWidget::setEnabled);
         section->setChecked(true);
         auto* layout = new QVBoxLayout(&form);
         auto* rows = new QFormLayout;
         rows->addRow("Name:", name);
         auto* beside = new QHBoxLayout;
         beside->addWidget(section);
         beside->addWidget(players);
         rows->addRow("Players:", beside);
         rows->addRow("Notes:", notes);
         layout->addLayout(rows);
         return name;
     },
     {"name", "section", "players", "notes", "enter"}},
    {"GridRowByRow",
     [](QWidget& form) {
         auto* d = make<QLineEdit>(form, "d");
         auto* c = make<QLineEdit>(form, "c");
         auto* b = make<QLineEdit>(form, "b");
         auto* a = make<QLineEdit>(form, "a");
         auto* grid = new QGridLayout(&form);
         grid->addWidget(d, 1, 1);
         grid->addWidget(b, 0, 1);
         grid->addWidget(c, 1, 0);
         grid->addWidget(a, 0, 0);
         return a;
     },
     {"a", "b", "c", "d", "enter"}},
    {"ContainerReadInPlace",
     [](QWidget& form) {
         auto* last = make<QLineEdit>(form, "last");
         auto* inner = new QWidget(&form);
         auto* second = make<QLineEdit>(*inner, "second");
         auto* first = make<QLineEdit>(form, "first");
         auto* layout = new QVBoxLayout(&form);
         layout->addWidget(first);
         (new QHBoxLayout(inner))->addWidget(second);
         layout->addWidget(inner);
         layout->addWidget(last);
         return first;
     },
     {"first", "second", "last", "enter"}},
};

INSTANTIATE_TEST_SUITE_P(Forms, TabOrder, ::testing::ValuesIn(kOrders),
                         [](const auto& info) { return std::string(info.param.name); });

// A form whose checks reach state of its own, as a window's checks reach its controller: the state goes
// with the form's own part, before Qt takes down the fields. Every check and press is written down,
// and so is the state's end. Like some of the program's dialogs, it declares no meta-object of its own,
// so only its fields can tell that it is being taken down.
class FormWithState : public QWidget {
public:
    explicit FormWithState(std::vector<std::string>& log) : state_(std::make_unique<State>(log)) {
        field_ = make<QLineEdit>(*this, "field");
        auto* enter = make<QPushButton>(*this, "enter");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(field_);
        layout->addWidget(enter);
        auto* keys = new FormKeys(*this, *enter, [&log] { log.emplace_back("press"); });
        keys->addField(*field_, [&log] {
            log.emplace_back("check");
            return true;
        });
    }

    QLineEdit* field() const { return field_; }

private:
    struct State {
        explicit State(std::vector<std::string>& log) : log_(log) {}
        ~State() { log_.emplace_back("state gone"); }
        std::vector<std::string>& log_;
    };
    std::unique_ptr<State> state_;
    QLineEdit* field_ = nullptr;
};

// The form taken down while its field has the keyboard and holds an edit must run no check: its state is
// gone by then. A form that is a window of its own loses the keyboard with its window first, as an
// inactive window; a form that is a part of a window that stays keeps it until Qt takes the field down,
// whose last focus change then comes as if the user had left the field.
TEST(FormLifetime, AFormTakenDownWithAnEditedFieldFocusedRunsNoCheck) {
    enum class Goes { Window, WindowLater, WithItsWindow, PartOfAWindow, PartOfAWindowLater };
    const std::pair<const char*, Goes> ways[] = {{"a window deleted", Goes::Window},
                                                 {"a window deleted later", Goes::WindowLater},
                                                 {"a part deleted with its window", Goes::WithItsWindow},
                                                 {"a part deleted from its window", Goes::PartOfAWindow},
                                                 {"a part deleted later", Goes::PartOfAWindowLater}};
    for (const auto& [what, goes] : ways) {
        std::vector<std::string> log;
        auto window = std::make_unique<QWidget>();
        auto* form = new FormWithState(log);
        const bool part = goes != Goes::Window && goes != Goes::WindowLater;
        if (part) {
            auto* layout = new QVBoxLayout(window.get());
            layout->addWidget(make<QLineEdit>(*window, "elsewhere"));
            form->setParent(window.get());
            layout->addWidget(form);
        }
        QWidget* top = part ? window.get() : form;
        top->show();
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top)) << what;
        form->field()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->field(); })) << what;
        QTest::keyClicks(form->field(), "12");
        QPointer<QWidget> gone(form);
        if (goes == Goes::WithItsWindow)
            window.reset();
        else if (goes == Goes::WindowLater || goes == Goes::PartOfAWindowLater)
            form->deleteLater();
        else
            delete form;
        ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); })) << what;
        EXPECT_EQ(log, std::vector<std::string>{"state gone"}) << what;
    }
}

} // namespace
