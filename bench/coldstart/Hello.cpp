// The yardstick of the cold-start measurement: the smallest Qt Widgets program with a main window.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel("Hello, world"));
    window.resize(640, 400);
    window.show();
    return app.exec();
}
