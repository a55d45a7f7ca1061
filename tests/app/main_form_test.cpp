/*
 * Shows the main window with no design opened, waits until it is exposed, then checks its caption
 * and that it closes.
 */
#include <QtTest>

#include "app/main_form.h"

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheEmptyWindowCaptionedRidewright()
    {
        rw::MainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Ridewright"));
        QVERIFY(form.close());
    }
};

QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
