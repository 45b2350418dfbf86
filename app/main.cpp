/*
 * Shows an empty window of fixed size and runs until it is closed.
 */
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("KORIMBA"));
    window.setFixedSize(224, 100);
    window.show();
    return application.exec();
}
