// The keyword grid in the bid window, offscreen: its columns in the user's order, edits typed
// into cells and refused with their messages, the check box, the keys, the mouse and the layout.
#include "BidWindowHost.h"
#include "EngineDataFile.h"
#include "FakeKeywordDialogs.h"
#include "bidmanager/KeywordDialogs.h"
#include "bidmanager/KeywordGridModel.h"
#include "bidmanager/KeywordGridRules.h"
#include "bidmanager/ui/KeywordGridDelegate.h"
#include "bidmanager/ui/KeywordGridView.h"
#include "bidmanager/ui/frmAutoBid.h"
#include "data/EngineNames.h"
#include "data/KeywordSource.h"
#include "data/RegistryAPI.h"
#include "data/clsAccount.h"
#include "data/clsKeywords.h"
#include "shell/ui/AccountTreeWidget.h"
#include "shell/ui/frmMain.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {

const QString kGridEngine = engines::FindWhat;

QSharedPointer<clsAccount> account(const QString &name)
{
    auto a = QSharedPointer<clsAccount>::create();
    a->setEngine(kGridEngine);
    a->setAccountName(name);
    return a;
}

struct GridHost
{
    // The account "acme": shoes (on the engine, limit 1), boots (added here, limit "abc"), and
    // `extra` further engine keywords.
    // `firstSize`: the main window keeps the size it starts with.
    explicit GridHost(int extra = 0, bool firstSize = false)
    {
        EngineDataFile().write();
        clsKeywords k;
        k.setEngine(kGridEngine);
        k.setAccountName("acme");
        auto shoes = KeywordPtr::create();
        shoes->setKeyword("shoes");
        shoes->setMaxBid("1");
        shoes->setNextBid("$0.00");
        shoes->setUpdateNumber("3");
        shoes->setURL("www.acme.example");
        k.AddKeyword(shoes);
        auto boots = KeywordPtr::create();
        boots->setKeyword("boots");
        boots->setSource(KeywordSource::AddedLocally);
        k.AddKeyword(boots);
        for (int i = 0; i < extra; ++i) {
            auto r = KeywordPtr::create();
            r->setKeyword(QStringLiteral("keyword %1").arg(i));
            k.AddKeyword(r);
        }
        [&] { QVERIFY(k.SaveKeywordsSetting(0.5f, 0.05f, QString())); }();
        if (!firstSize)
            host.window().resize(1000, 700);
        host.window().show();
    }

    BidSessionWindow *show()
    {
        host.selectAccount(kGridEngine, "acme");
        BidSessionWindow *w = host.interactive();
        w->setEngineObject(host.window().engineTable());
        w->setAccount(account("acme"));
        w->Show();
        return w;
    }

    BidWindowHost host;
};

struct Window
{
    explicit Window(int extra = 0, bool firstSize = false) : host(extra, firstSize), window(host.show()) {}

    BidSession &session() const { return window->session(); }
    KeywordGridView *grid() const { return window->view()->grid(); }
    QModelIndex cell(int row, BidGridColumn column) const { return grid()->model()->index(row, int(column)); }
    QPoint at(int row, BidGridColumn column) const { return grid()->visualRect(cell(row, column)).center(); }

    // Opens the cell's editor as a double-click does.
    QWidget *openEditor(int row, BidGridColumn column)
    {
        grid()->setCurrentIndex(cell(row, column));
        grid()->edit(cell(row, column));
        return editor();
    }
    QWidget *editor() const
    {
        if (!grid()->isEditing())
            return nullptr;
        QWidget *focus = grid()->viewport()->focusWidget();
        if (auto *line = qobject_cast<QLineEdit *>(focus); line && qobject_cast<QComboBox *>(line->parentWidget()))
            return line->parentWidget();
        return focus;
    }
    static QLineEdit *lineOf(QWidget *editor)
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            return combo->lineEdit();
        return qobject_cast<QLineEdit *>(editor);
    }

    GridHost host;
    BidSessionWindow *window;
};

// Types a text as the keyboard gives it: one key event per character, whatever its script.
void typeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

// The check box of an item view as the style draws it at its normal size, checked or not, with
// the grid's palette: what the user should see in an Optimize cell.
QImage styleCheckBox(const QWidget *viewport, bool checked)
{
    QStyle *style = viewport->style();
    QStyleOptionViewItem box;
    box.initFrom(viewport);
    box.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    box.state |= checked ? QStyle::State_On : QStyle::State_Off;
    box.features = QStyleOptionViewItem::HasCheckIndicator;
    box.rect = QRect(0, 0, 200, 100);
    box.rect = QRect(QPoint(0, 0), style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, viewport).size());
    QImage image(box.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(viewport->palette().color(QPalette::Base));
    QPainter painter(&image);
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, &painter, viewport);
    return image;
}

// Whether every visible heading of the grid shows its whole text: the style draws it inside the
// section less its margins, and elides what does not fit.
bool headingsWhole(const QTableView *grid)
{
    const QHeaderView *header = grid->horizontalHeader();
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    bool whole = true;
    for (int column = 0; column < header->count(); ++column) {
        const QString text = header->model()->headerData(column, Qt::Horizontal).toString();
        if (!grid->isColumnHidden(column) &&
            header->fontMetrics().horizontalAdvance(text) + margins > header->sectionSize(column)) {
            qWarning("heading %s cut: %d wide", qPrintable(text), header->sectionSize(column));
            whole = false;
        }
    }
    return whole;
}

// What a painted check box shows: where it lies (the pixels that differ from the background) and
// how many dark pixels its mark has.
struct SeenBox
{
    QRect rect;
    int markPixels = 0;
};

SeenBox seenBox(const QImage &image, QColor background)
{
    SeenBox seen;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.rgb() != background.rgb())
                seen.rect |= QRect(x, y, 1, 1);
            if (qGray(pixel.rgb()) < 96)
                ++seen.markPixels;
        }
    }
    return seen;
}

} // namespace

class tst_keywordgrid : public QObject
{
    Q_OBJECT

private slots:
    void columnsCellsAndColours()
    {
        Window w;
        const QHeaderView *header = w.grid()->horizontalHeader();
        const QStringList keys{"Keyword", "Optimize", "CurBid",     "NextBid", "CurPos",     "1Bid", "2Bid",
                               "3Bid",    "Target",   "UpperLimit", "NewBid",  "LowerLimit", "URL",  "Status"};
        for (int v = 0; v < 14; ++v)
            QCOMPARE(w.grid()->model()->headerData(header->logicalIndex(v), Qt::Horizontal).toString(), keys[v]);
        QVERIFY(w.grid()->isColumnHidden(int(BidGridColumn::Status)));
        QVERIFY(header->sectionsMovable());
        QCOMPARE(w.grid()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);

        QCOMPARE(w.cell(0, BidGridColumn::UpperLimit).data().toString(), QStringLiteral("1.00"));
        // A limit that is no money text is shown as it stands.
        w.session().keywords()->item("boots")->setMaxBid("abc");
        w.session().PopulateKeywords();
        QCOMPARE(w.cell(1, BidGridColumn::UpperLimit).data().toString(), QStringLiteral("abc"));
        QCOMPARE(w.cell(0, BidGridColumn::NextBid).data().toString(), QString());
        QCOMPARE(w.cell(0, BidGridColumn::Status).data().toString(), QStringLiteral("AutoBid: 3"));
        QCOMPARE(w.cell(1, BidGridColumn::Status).data().toString(), QStringLiteral("AutoBid: On"));
        QVERIFY(!w.cell(0, BidGridColumn::Keyword).data(Qt::ForegroundRole).isValid());
        QCOMPARE(w.cell(1, BidGridColumn::Keyword).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        QCOMPARE(w.cell(0, BidGridColumn::CurBid).data(Qt::BackgroundRole).value<QColor>(),
                 header->palette().color(QPalette::Button));
        QVERIFY(!w.cell(0, BidGridColumn::CurPos).data(Qt::BackgroundRole).isValid());
        QCOMPARE(w.cell(0, BidGridColumn::Optimize).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    void movedColumnsComeBack()
    {
        Window w;
        QHeaderView *header = w.grid()->horizontalHeader();
        header->moveSection(header->visualIndex(int(BidGridColumn::CurPos)),
                            header->visualIndex(int(BidGridColumn::CurBid)));
        QCOMPARE(formatColumnOrder(w.session().grid().columnOrder()),
                 QStringLiteral("0,1,3,4,2,5,6,7,8,9,10,11,12,13"));

        delete w.window;
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, "ColumOrder", REG_SZ, QString()),
                 QStringLiteral("0,1,3,4,2,5,6,7,8,9,10,11,12,13"));
        BidSessionWindow *again = w.host.show();
        QVERIFY(again != nullptr);
        KeywordGridView *grid = again->view()->grid();
        const QHeaderView *moved = grid->horizontalHeader();
        QCOMPARE(moved->visualIndex(int(BidGridColumn::CurPos)), 2);
        QCOMPARE(moved->visualIndex(int(BidGridColumn::CurBid)), 3);
        // The shading stays on CurBid.
        QVERIFY(grid->model()->index(0, int(BidGridColumn::CurBid)).data(Qt::BackgroundRole).isValid());
        QVERIFY(!grid->model()->index(0, int(BidGridColumn::CurPos)).data(Qt::BackgroundRole).isValid());
    }

    void refusedEditsReopenWithTheTypedText_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addRow("upper limit") << int(BidGridColumn::UpperLimit) << "abc"
                                     << "Please enter a valid Upper Limit bid value.";
        QTest::addRow("lower limit") << int(BidGridColumn::LowerLimit) << "-0.50"
                                     << "Please enter a valid Lower Limit bid value.";
        QTest::addRow("new bid") << int(BidGridColumn::NewBid) << "abc"
                                 << "Please enter a valid new bid value.";
        QTest::addRow("url cleared") << int(BidGridColumn::URL) << ""
                                     << "Please enter a valid URL value.";
        QTest::addRow("target") << int(BidGridColumn::Target) << "5-"
                                << "Please enter a valid target position range.";
        // The keyword settings file would give it back as "http://??????.??/".
        QTest::addRow("url outside Windows-1252")
            << int(BidGridColumn::URL) << QStringLiteral("http://\u043c\u043e\u0441\u043a\u0432\u0430.\u0440\u0444/")
            << "Please enter a valid URL value.";
    }
    void refusedEditsReopenWithTheTypedText()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Window w;
        const KeywordPtr shoes = w.session().keywords()->item("shoes");
        const QString maxBid = shoes->MaxBid();
        const QString url = shoes->URL();
        const QString cellBefore = w.cell(0, BidGridColumn(column)).data(Qt::EditRole).toString();

        QWidget *editor = w.openEditor(0, BidGridColumn(column));
        QVERIFY(editor);
        QLineEdit *line = Window::lineOf(editor);
        QVERIFY(line);
        line->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(line, Qt::Key_Delete);
        else
            typeText(line, typed);
        QTest::keyClick(line, Qt::Key_Return);

        QTRY_COMPARE(w.host.host.messageBox.shown.size(), 1);
        const FakeMessageBox::Shown &shown = w.host.host.messageBox.shown.constFirst();
        QCOMPARE(shown.text, message);
        QCOMPARE(shown.title, QStringLiteral("FindWhat - acme"));
        QCOMPARE(shown.icon, MsgIcon::Information);
        QCOMPARE(shown.buttons, MsgButtons::Ok);
        QTRY_VERIFY(w.editor());
        QCOMPARE(w.grid()->currentIndex(), w.cell(0, BidGridColumn(column)));
        QCOMPARE(Window::lineOf(w.editor())->text(), typed);
        QCOMPARE(w.cell(0, BidGridColumn(column)).data(Qt::EditRole).toString(), cellBefore);
        QCOMPARE(shoes->MaxBid(), maxBid);
        QCOMPARE(shoes->URL(), url);
        QVERIFY(!w.session().settingsChanged());
        QCOMPARE(w.host.host.messageBox.shown.size(), 1);
    }

    void refusalWhenTheEditorIsLeft_data()
    {
        QTest::addColumn<bool>("click");
        QTest::addRow("tab") << false;
        QTest::addRow("click on another row") << true;
    }
    void refusalWhenTheEditorIsLeft()
    {
        QFETCH(bool, click);
        Window w;
        QLineEdit *line = Window::lineOf(w.openEditor(0, BidGridColumn::NewBid));
        QVERIFY(line);
        line->setText("abc");
        if (click)
            QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, w.at(1, BidGridColumn::URL));
        else
            QTest::keyClick(line, Qt::Key_Tab);
        QTRY_COMPARE(w.grid()->currentIndex(), w.cell(0, BidGridColumn::NewBid));
        QTRY_VERIFY(w.editor());
        QCOMPARE(w.host.host.messageBox.texts(), QStringList{"Please enter a valid new bid value."});
        QCOMPARE(Window::lineOf(w.editor())->text(), QStringLiteral("abc"));
        QCOMPARE(w.session().grid().selectedRows(), QList<int>{0});
        QVERIFY(!w.session().settingsChanged());
    }

    void acceptedEditsReachTheRecord()
    {
        Window w;
        QLineEdit *line = Window::lineOf(w.openEditor(0, BidGridColumn::UpperLimit));
        line->selectAll();
        QTest::keyClicks(line, "2");
        QTest::keyClick(line, Qt::Key_Return);
        // The editor commits once the key press is over.
        QTRY_COMPARE(w.session().keywords()->item("shoes")->MaxBid(), QStringLiteral("2"));
        QCOMPARE(w.cell(0, BidGridColumn::UpperLimit).data().toString(), QStringLiteral("2.00"));
        QVERIFY(w.session().settingsChanged());
        QVERIFY(w.host.host.messageBox.shown.isEmpty());

        // The Target list offers the engine's positions and takes a typed range.
        auto *combo = qobject_cast<QComboBox *>(w.openEditor(0, BidGridColumn::Target));
        QVERIFY(combo);
        QCOMPARE(combo->count(), 20);
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), "2-5");
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(w.session().keywords()->item("shoes")->BidTo(), QStringLiteral("2-5"));
        // The typed range was not added to the positions.
        combo = qobject_cast<QComboBox *>(w.openEditor(0, BidGridColumn::Target));
        QCOMPARE(combo->count(), 20);
        QCOMPARE(combo->currentText(), QStringLiteral("2-5"));
        QVERIFY(w.host.host.messageBox.shown.isEmpty());
    }

    void optimizeBySpaceAndClick()
    {
        Window w;
        const KeywordPtr boots = w.session().keywords()->item("boots");
        QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, w.at(1, BidGridColumn::Optimize));
        QCOMPARE(boots->Show(), qint16(0));
        QCOMPARE(w.cell(1, BidGridColumn::Optimize).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(w.session().settingsChanged());
        w.grid()->setCurrentIndex(w.cell(1, BidGridColumn::Optimize));
        QTest::keyClick(w.grid(), Qt::Key_Space);
        QCOMPARE(boots->Show(), qint16(-1));
        QVERIFY(!w.grid()->isEditing());
    }

    void optimizeBoxIsSeen()
    {
        Window w;
        QWidget *viewport = w.grid()->viewport();
        const QImage checkedBox = styleCheckBox(viewport, true);
        const QImage uncheckedBox = styleCheckBox(viewport, false);
        // The cell as the grid shows it, neither current nor selected.
        auto cellImage = [&](int row) {
            w.grid()->selectionModel()->clear();
            return viewport->grab(w.grid()->visualRect(w.cell(row, BidGridColumn::Optimize))).toImage();
        };
        const QColor base = viewport->palette().color(QPalette::Base);
        const SeenBox expectedChecked = seenBox(checkedBox, base);
        const SeenBox expectedUnchecked = seenBox(uncheckedBox, base);
        QVERIFY(expectedChecked.markPixels > expectedUnchecked.markPixels + 4);
        // The box at the style's size, centred in the cell, with the mark of the state.
        auto boxAt = [&](int row, bool checked) {
            const QImage image = cellImage(row);
            const SeenBox seen = seenBox(image, base);
            const SeenBox &expected = checked ? expectedChecked : expectedUnchecked;
            const QPoint middle = QRect(QPoint(0, 0), image.size()).center();
            const bool ok = qAbs(seen.rect.width() - expected.rect.width()) <= 1 &&
                            qAbs(seen.rect.height() - expected.rect.height()) <= 1 &&
                            qAbs(seen.rect.center().x() - middle.x()) <= 1 &&
                            qAbs(seen.rect.center().y() - middle.y()) <= 1 &&
                            qAbs(seen.markPixels - expected.markPixels) <= 2;
            if (!ok)
                qWarning("row %d: box %dx%d at %d,%d, %d mark pixels", row, seen.rect.width(), seen.rect.height(),
                         seen.rect.center().x(), seen.rect.center().y(), seen.markPixels);
            return ok;
        };

        // boots optimised, shoes not.
        w.session().keywords()->item("shoes")->setShow(0);
        w.session().PopulateKeywords();
        QVERIFY(boxAt(1, true));
        QVERIFY(boxAt(0, false));

        // A click on the box and the space bar toggle what the cell shows.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, w.at(1, BidGridColumn::Optimize));
        QVERIFY(boxAt(1, false));
        w.grid()->setCurrentIndex(w.cell(0, BidGridColumn::Optimize));
        QTest::keyClick(w.grid(), Qt::Key_Space);
        QVERIFY(boxAt(0, true));
    }

    void firstSizeShowsNamesAndHeadings()
    {
        // A first start: nothing stored, the window at the size it starts with.
        Window w(0, true);
        frmMain &main = w.host.host.window();
        // The size a main window starts with; the test host gives its own.
        main.resize(frmMain().size());
        QVERIFY(main.width() <= 1280 && main.height() <= 800 - 40);
        for (const QString &engine : engines::bidManaged())
            w.host.host.selectAccount(engine, "a");
        QTreeWidget *tree = main.accountTree();
        tree->expandAll();
        // Every engine name whole in the account tree (the widest item, its indentation
        // counted), and the competitor pane's caption.
        const auto widest = [tree] { return static_cast<const QAbstractItemView *>(tree)->sizeHintForColumn(0); };
        QTRY_VERIFY2(widest() <= tree->viewport()->width(),
                     qPrintable(QString("%1 > %2").arg(widest()).arg(tree->viewport()->width())));
        QVERIFY(main.urlTitle()->sizeHint().width() <= main.urlTitle()->width());
        // Every heading of the grid whole.
        QTRY_VERIFY(headingsWhole(w.grid()));
    }

    void keysAndMouse()
    {
        Window w;
        FakeKeywordDialogs strategy;
        w.session().setKeywordDialogs(&strategy);

        // A double-click as the system delivers it: a click, then the double-click.
        QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, w.at(0, BidGridColumn::Keyword));
        QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, w.at(0, BidGridColumn::Keyword));
        QCOMPARE(strategy.strategyRequests.size(), 1);
        QCOMPARE(strategy.strategyRequests.first().settingKeywords, QStringList{"shoes"});

        QMenu *menu = w.window->view()->keywordsMenu();
        QCOMPARE(menu, w.host.host.window().menu("mnuKeywordsItem"));
        QTest::mouseClick(w.grid()->viewport(), Qt::RightButton, {}, w.at(1, BidGridColumn::URL));
        QTRY_VERIFY(menu->isVisible());
        menu->close();

        // Delete removes the selected local keyword.
        w.session().grid().selectRows({1});
        w.host.host.messageBox.script = {MsgAnswer::Yes};
        QTest::keyClick(w.grid(), Qt::Key_Delete);
        QCOMPARE(w.grid()->model()->rowCount(), 1);

        // The pointer over the grid is busy while a run goes on.
        auto move = [&] {
            QMouseEvent event(QEvent::MouseMove, QPointF(w.at(0, BidGridColumn::URL)),
                              w.grid()->viewport()->mapToGlobal(QPointF(w.at(0, BidGridColumn::URL))), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w.grid()->viewport(), &event);
        };
        w.session().run().setConnectState(ConnectState::ConnectorBusy);
        move();
        QVERIFY(w.host.host.busy.busy);
        w.session().run().setConnectState(ConnectState::Idle);
        move();
        QVERIFY(!w.host.host.busy.busy);
    }

    void layout()
    {
        Window w(60);
        frmAutoBid *view = w.window->view();
        const QList<int> sizes = view->splitter()->sizes();
        QCOMPARE(sizes.size(), 2);
        QVERIFY(qAbs(sizes[0] - 4 * sizes[1]) <= 8);

        // The columns share the width by the rule; a heading wider than its share keeps its whole
        // text, taking the width from the Keyword column, so the columns fill the same width.
        const auto widths = columnWidths(w.grid()->viewport()->width() - 17);
        QVERIFY(widths);
        QCOMPARE(w.grid()->columnWidth(int(BidGridColumn::Target)), (*widths)[size_t(BidGridColumn::Target)]);
        int ruled = 0;
        int shown = 0;
        for (int key = 0; key < kBidGridColumnCount; ++key) {
            if (key != int(BidGridColumn::Status)) {
                ruled += (*widths)[size_t(key)];
                shown += w.grid()->columnWidth(key);
            }
        }
        QCOMPARE(shown, ruled);
        QVERIFY(w.grid()->columnWidth(int(BidGridColumn::Keyword)) <= (*widths)[0]);
        QVERIFY(headingsWhole(w.grid()));

        // The scroll tip names the keyword that comes to the top, from the second row on.
        w.grid()->BeforeScrollTip(0);
        QVERIFY(w.grid()->scrollTip().isEmpty());
        w.grid()->BeforeScrollTip(5);
        QCOMPARE(w.grid()->scrollTip(), QStringLiteral("keyword 3"));
        w.grid()->BeforeScrollTip(0);
        QCOMPARE(w.grid()->scrollTip(), QStringLiteral("keyword 3"));

        // No vertical scrolling while a cell is being edited.
        QScrollBar *bar = w.grid()->verticalScrollBar();
        QVERIFY(bar->maximum() > 10);
        QVERIFY(w.openEditor(0, BidGridColumn::URL));
        bar->setValue(10);
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(Window::lineOf(w.editor()), Qt::Key_Escape);
        QVERIFY(!w.editor());
        bar->setValue(10);
        QCOMPARE(bar->value(), 10);
    }
};

QTEST_MAIN(tst_keywordgrid)
#include "tst_keywordgrid.moc"
