#include "platform/ui/QtAlertPresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tavrine {

int QtAlertPresenter::runAlert(const Alert& alert) {
    QWidget* parent = alert.windowModal ? QApplication::activeWindow() : nullptr;
    QMessageBox box(parent);
    box.setIcon(alert.warning ? QMessageBox::Warning : QMessageBox::Information);
    box.setText(QString::fromStdString(alert.messageText));
    box.setInformativeText(QString::fromStdString(alert.informativeText));
    if (parent)
        box.setWindowModality(Qt::WindowModal);
    std::vector<QAbstractButton*> buttons;
    std::vector<std::string> titles = alert.buttons.empty() ? std::vector<std::string>{"OK"} : alert.buttons;
    for (size_t i = 0; i < titles.size(); ++i) {
        // The first button is the default; a later "Cancel" answers Escape.
        auto role = i == 0 ? QMessageBox::AcceptRole
                           : (titles[i] == "Cancel" ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        auto* b = box.addButton(QString::fromStdString(titles[i]), role);
        if (i == 0)
            box.setDefaultButton(b);
        buttons.push_back(b);
    }
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    return titles.size() > 1 ? static_cast<int>(titles.size()) - 1 : 0;
}

} // namespace tavrine
