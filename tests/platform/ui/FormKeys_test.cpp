// The widgets' side of the forms' rules on small forms of their own: the Tab order follows the layout
// whatever order the controls were made in.

#include "platform/ui/FormKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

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

} // namespace
