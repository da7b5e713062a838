/*
 * Shows one monitor as a window inside the main panel. It has a title bar with menu, state button
 * and alarm count, an LED strip, a Leq readout over a level chart, a status strip and a size grip.
 * The constructor builds everything hidden; Init adds the LED bar, and Connect loads the saved
 * relative geometry, or a cascade place, before showing the window. The event filter turns title
 * and grip drags into moves and resizes, which SavePos then stores. Outside the panel the window
 * stops painting and keeps only its latest values.
 */
#include "display/TFrameClient.h"

#include "core/EventLog.h"
#include "core/ISupervisorUi.h"
#include "core/IniFile.h"
#include "core/MonitorFolder.h"
#include "core/TCfg.h"
#include "core/TermCfgWrite.h"
#include "display/Fonts.h"
#include "display/LeqReadout.h"
#include "display/LevelChartView.h"
#include "display/ModuleList.h"
#include "display/bh_ledbar.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace {

// Shared by every window: each window placed without a saved position takes the next cascade step.
int g_cascadeCounter = 0;

constexpr int kBorder = 1;
constexpr int kStatusHeight = 14;
constexpr int kGripSize = 14;
const QColor kRed(255, 0, 0);

// The palette colour is painted only because auto-fill is switched on here.
void Fill(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// The diagonal ridges of a size grip on a transparent ground.
QPixmap GripPicture() {
  QPixmap pm(kGripSize, kGripSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(128, 128, 128));
  for (int i = 0; i < 3; ++i) {
    const int d = 4 + 4 * i;
    p.drawLine(kGripSize - 1, kGripSize - 1 - d, kGripSize - 1 - d, kGripSize - 1);
  }
  return pm;
}

// Three bars: the window's menu.
QIcon MenuPicture() {
  QPixmap pm(12, 12);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  for (int y : {2, 5, 8}) p.fillRect(1, y, 10, 2, Qt::white);
  return QIcon(pm);
}

// A triangle pointing up (make compact) or down (expand).
QIcon DrawStatePicture(bool expand) {
  QPixmap pm(12, 12);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  const QPolygonF up({QPointF(1, 9), QPointF(11, 9), QPointF(6, 3)});
  const QPolygonF down({QPointF(1, 3), QPointF(11, 3), QPointF(6, 9)});
  p.drawPolygon(expand ? down : up);
  return QIcon(pm);
}

// The status light: a grey-rimmed circle, yellow while downloading, lime otherwise. Drawn once;
// a style sheet per status change was slow with many monitors downloading at once.
const QPixmap& StatusPicture(bool downloading) {
  // Both pixmaps are drawn on the first call and reused; index 1 is the yellow downloading light.
  static const std::array<QPixmap, 2> pictures = [] {
    std::array<QPixmap, 2> out;
    for (int i = 0; i < 2; ++i) {
      QPixmap pm(7, 7);
      pm.fill(Qt::transparent);
      QPainter p(&pm);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QColor(128, 128, 128));
      p.setBrush(i ? QColor(255, 255, 0) : QColor(0, 255, 0));
      p.drawEllipse(QRectF(0.5, 0.5, 6, 6));
      out[i] = pm;
    }
    return out;
  }();
  return pictures[downloading ? 1 : 0];
}

const QIcon& StatePicture(bool expand) {
  // Index 0 is the up triangle of a normal window; index 1 is the down triangle shown while
  // compact.
  static const QIcon pictures[2] = {DrawStatePicture(false), DrawStatePicture(true)};
  return pictures[expand ? 1 : 0];
}

}  // namespace

int TFrameClient::CascadeCounter() { return g_cascadeCounter; }

TFrameClient::TFrameClient(QWidget* panelMain, TCfg& cfg, ISupervisorUi& ui)
    : QFrame(panelMain), cfg_(cfg), ui_(ui) {
  // Stays hidden until Connect has placed it.
  hide();
  setGeometry(0, 0, qmgeom::kDesignWidth, qmgeom::kDesignHeight);
  Fill(this, Qt::white);

  panelWin_ = new QFrame(this);
  panelWin_->setFrameStyle(QFrame::Box | QFrame::Plain);
  panelWin_->setLineWidth(kBorder);

  // The leading spaces leave room for the 23-pixel menu button laid over the label; SetTitle keeps
  // them, so TitleCaption returns them too.
  panelTitle_ = new QLabel(QStringLiteral("      Noise Monitor"), panelWin_);
  panelTitle_->setFont(qmfonts::Tahoma(12));
  panelTitle_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Through the filter, the title gets its painted ground and its presses start moves.
  panelTitle_->installEventFilter(this);
  QPalette titleText = panelTitle_->palette();
  titleText.setColor(QPalette::WindowText,
                     QPalette().color(QPalette::Active, QPalette::HighlightedText));
  panelTitle_->setPalette(titleText);

  btnMenu_ = new QToolButton(panelTitle_);
  btnMenu_->setAutoRaise(true);
  btnMenu_->setGeometry(0, 0, 23, qmgeom::kTitleHeight);
  btnMenu_->setIcon(MenuPicture());
  btnMenu_->installEventFilter(this);
  connect(btnMenu_, &QToolButton::clicked, this, [this] { popupClient_->popup(QCursor::pos()); });

  panelWinBtns_ = new QWidget(panelTitle_);
  panelWinBtns_->installEventFilter(this);  // covers a long title in the title's colour
  btnWinState_ = new QToolButton(panelWinBtns_);
  btnWinState_->setAutoRaise(true);
  btnWinState_->setGeometry(21, 0, 22, qmgeom::kTitleHeight);
  btnWinState_->setIcon(StatePicture(false));
  btnWinState_->installEventFilter(this);
  connect(btnWinState_, &QToolButton::clicked, this, &TFrameClient::btnWinStateClick);
  lblAlmCount_ = new QLabel(panelWinBtns_);
  lblAlmCount_->setGeometry(0, 2, 25, 16);
  lblAlmCount_->setFont(qmfonts::Tahoma(13, true));
  lblAlmCount_->setAlignment(Qt::AlignCenter);
  lblAlmCount_->hide();
  // This first call always sets a colour, because titleShown_ is not yet set.
  SetTitleRed(false);

  panelLeds_ = new QWidget(panelWin_);
  Fill(panelLeds_, Qt::black);

  panelHistory_ = new QWidget(panelWin_);
  Fill(panelHistory_, Qt::white);
  panelLeq_ = new LeqReadout(panelHistory_);
  chartLeq1s_ = new LevelChartView(plot_, panelHistory_);
  // Presses on the readout and the chart reach eventFilter, so they still select the window.
  for (QWidget* w : {static_cast<QWidget*>(panelLeq_), static_cast<QWidget*>(chartLeq1s_)})
    w->installEventFilter(this);

  panelStatus_ = new QWidget(panelWin_);
  Fill(panelStatus_, Qt::white);
  shapeStatus_ = new QLabel(panelStatus_);
  shapeStatus_->setGeometry(3, 4, 7, 7);
  lblStatus_ = new QLabel(QStringLiteral("Connected"), panelStatus_);
  lblStatus_->setFont(qmfonts::Tahoma(11));
  lblStatus_->setGeometry(13, 0, 63, kStatusHeight);
  lblChartPeriod_ = new QLabel(panelStatus_);
  lblChartPeriod_->setFont(qmfonts::Tahoma(11));
  lblChartPeriod_->setAlignment(Qt::AlignCenter);
  for (QLabel* l : {lblStatus_, lblChartPeriod_}) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(128, 128, 128));
    l->setPalette(p);
  }

  // The grip lies above the status strip rather than in it, so hiding the strip while sizing
  // does not take the pointer away from it.
  imageSize_ = new QLabel(panelWin_);
  imageSize_->setPixmap(GripPicture());
  imageSize_->setCursor(Qt::SizeFDiagCursor);
  imageSize_->installEventFilter(this);

  popupClient_ = new QMenu(this);
  menuInfo_ = popupClient_->addMenu(QStringLiteral("Info"));
  auto disabled = [this](const QString& text) {
    QAction* a = menuInfo_->addAction(text);
    a->setEnabled(false);
    return a;
  };
  menuitemType_ = disabled(QStringLiteral("Type: "));
  menuitemID_ = disabled(QStringLiteral("ID: "));
  menuitemDeviceID_ = disabled(QStringLiteral("Device ID:"));
  menuitemIP_ = disabled(QStringLiteral("IP:"));
  menuitemSignal_ = disabled(QStringLiteral("Signal:"));
  // Shown only once SignalStrength reports a value.
  menuitemSignal_->setVisible(false);
  menuitemDownloading_ = popupClient_->addAction(QStringLiteral("Downloading"));
  menuitemDownloading_->setEnabled(false);
  menuitemDownloading_->setVisible(false);
  popupClient_->addSeparator();
  menuitemCfg_ = popupClient_->addAction(QStringLiteral("Settings..."), this,
                                         [this] { emit settingsRequested(ctx_, sID, sName); });

  SetDownloading(false);

  // Flashing toggles the title every 500 ms; the single-shot 10-second timer then stops it and
  // leaves the title red.
  timerAlarmFlash_.setInterval(500);
  connect(&timerAlarmFlash_, &QTimer::timeout, this, [this] { SetTitleRed(!titleRed_); });
  timerAlarm_.setInterval(10000);
  timerAlarm_.setSingleShot(true);
  connect(&timerAlarm_, &QTimer::timeout, this, [this] {
    timerAlarmFlash_.stop();
    timerAlarm_.stop();
    SetTitleRed(true);
  });
  LayoutChildren();
}

TFrameClient::~TFrameClient() = default;

void TFrameClient::Init() {
  LogDebug(QStringLiteral("TFrameClient.Init()"));
  // The LED bar exists only from Init on; before that, LedLevel does nothing.
  auto* panelLaf = new QWidget(panelLeds_);
  ledbar_ = new TLedBar(panelLeds_);
  panelLaf->setObjectName(QStringLiteral("panelLaf"));
  geom_.state = wsNorm;
  bMoving = bSizing = bSelected = false;
  nAlarmCount = 0;
  ClearPlotBuf();
  LayoutChildren();
}

void TFrameClient::Connect(const TCtx& ctx, const QString& sType, const QString& sIDIn,
                           const QString& sNameIn, const QString& sDeviceUIDIn,
                           const QString& sModules) {
  LogDebug(QStringLiteral("TFormMdiClient.Connect(): ") + sIDIn);
  ctx_ = ctx;
  sID = sIDIn;
  sName = sNameIn;
  sDeviceUID = sDeviceUIDIn;
  SetTitle(sName);
  menuitemType_->setText(QStringLiteral("Type: ") + sType);
  menuitemID_->setText(QStringLiteral("ID: ") + sID);
  // The item reads "Mic ID" once connected and is hidden when the device UID is empty.
  menuitemDeviceID_->setText(QStringLiteral("Mic ID: ") + sDeviceUID);
  menuitemDeviceID_->setVisible(!sDeviceUID.isEmpty());
  if (ctx_) menuitemIP_->setText(QStringLiteral("IP: ") + ctx_->PeerAddress());
  AddModules(sModules);

  const QString folder = qmfolder::MonitorFolder(cfg_.DataPath(), sID);
  // With an empty ID nothing is read, and geom_ keeps its present values.
  if (!sID.isEmpty()) {
    const IniFile ini(qmfolder::TermCfgPath(folder));
    const QString win = QStringLiteral("win");
    // An x of -1, the default when no position was saved, is handled by the cascade below.
    geom_ = qmgeom::Sanitised(ini.ReadInteger(win, QStringLiteral("xrel"), -1),
                              ini.ReadInteger(win, QStringLiteral("yrel"), 0),
                              ini.ReadInteger(win, QStringLiteral("cxrel"), 20000),
                              ini.ReadInteger(win, QStringLiteral("cyrel"), 30000),
                              ini.ReadInteger(win, QStringLiteral("state"), wsNorm));
  }
  if (geom_.x == -1) {
    // x and y take the same cascade step; the counter stops at INT_MAX instead of overflowing.
    geom_.x = geom_.y = qmgeom::CascadeRel(g_cascadeCounter);
    if (g_cascadeCounter < INT_MAX) ++g_cascadeCounter;
  }
  // bConnected lets LedLevel through; Reposition needs the geometry loaded above.
  bConnected = true;
  Reposition();
  show();
}

void TFrameClient::Detach() {
  // From here on LedLevel is ignored, and any flashing stops in whichever colour the title last
  // showed.
  ctx_.reset();
  bConnected = false;
  timerAlarmFlash_.stop();
  timerAlarm_.stop();
}

void TFrameClient::AddModules(const QString& sModules) {
  const qmmodules::Modules modules = qmmodules::ModuleCaptions(sModules);
  // Nothing is added when the module text names no module.
  if (!modules.any) return;
  menuInfo_->addSeparator();
  QMenu* menu = menuInfo_->addMenu(QStringLiteral("Modules"));
  for (const QString& caption : modules.captions) menu->addAction(caption)->setEnabled(false);
}

void TFrameClient::SetTitle(const QString& sTitle) {
  panelTitle_->setText(QStringLiteral("      ") + sTitle);
}

QString TFrameClient::TitleCaption() const { return panelTitle_->text(); }

void TFrameClient::SignalStrength(int nSignal) {
  // Shown as a value out of 70, such as "Signal: 35/70"; once shown, the item stays visible.
  menuitemSignal_->setText(QStringLiteral("Signal: ") + QString::number(nSignal) +
                           QStringLiteral("/70"));
  menuitemSignal_->setVisible(true);
}

void TFrameClient::Status(const QString& text) { lblStatus_->setText(text); }

void TFrameClient::SetDownloading(bool bDownloading) {
  menuitemDownloading_->setVisible(bDownloading);
  lblStatus_->setText(bDownloading ? QStringLiteral("Downloading") : QStringLiteral("Connected"));
  shapeStatus_->setPixmap(StatusPicture(bDownloading));
}

void TFrameClient::LedLevel(double flLevel, const TLedRange& leds) {
  if (!bConnected || !ledbar_) return;
  ledbar_->nMin = leds.nLEDMin;
  ledbar_->nMax = leds.nLEDMax;
  ledbar_->nTrig1 = leds.nTrig1;
  ledbar_->nTrig2 = leds.nTrig2;
  ledbar_->SetLevel(flLevel);
}

void TFrameClient::Leq1s(double flLeq, const TLedRange& leds) {
  // The chart takes every value, but only the latest value and period wait for display,
  // overwriting any earlier pending pair.
  const int n = cfg_.ReportPeriod();
  plot_.Leq1s(flLeq, n, leds, {cfg_.YAxisScale(), cfg_.YAxisMin(), cfg_.YAxisMax()});
  // Out of sight only the chart's values move on: the texts follow when the window returns.
  leq1sPending_ = {flLeq, n};
  if (updatesEnabled()) ShowLeq1s();
}

void TFrameClient::ShowLeq1s() {
  if (!leq1sPending_) return;
  const auto [leq, period] = *leq1sPending_;
  leq1sPending_.reset();
  panelLeq_->SetText(LevelChart::ReadOut(leq));
  const QString label = LevelChart::PeriodLabel(period);
  // The period label is set only when its text changes.
  if (lblChartPeriod_->text() != label) lblChartPeriod_->setText(label);
  chartLeq1s_->update();
}

// The chart shows the new values with the next 1-second value.
void TFrameClient::UpdateLeqBuf(const QString& sCs) { plot_.UpdateLeqBuf(sCs); }

void TFrameClient::ClearPlotBuf() {
  plot_.ClearPlotBuf();
  if (chartLeq1s_) chartLeq1s_->update();
}

// A count of zero hides the number and returns the title to the highlight colour. Any other count
// shows the number, turns the title red and sets a tooltip such as "1 alarm" or "3 alarms".
void TFrameClient::SetAlarmCount(int nAlarms) {
  nAlarmCount = nAlarms;
  lblAlmCount_->setVisible(nAlarms > 0);
  if (nAlarms == 0) {
    SetTitleRed(false);
    return;
  }
  SetTitleRed(true);
  lblAlmCount_->setText(QString::number(nAlarms));
  lblAlmCount_->setToolTip(QString::number(nAlarms) +
                           (nAlarms == 1 ? QStringLiteral(" alarm") : QStringLiteral(" alarms")));
}

void TFrameClient::NewAlarm() {
  // Restarting both timers gives each new alarm a fresh 10 seconds of flashing.
  timerAlarm_.stop();
  timerAlarm_.start();
  timerAlarmFlash_.start();
}

void TFrameClient::SetTitleRed(bool red) {
  // A call with the current colour does nothing, except the very first call, which always sets
  // one.
  if (titleShown_ && red == titleRed_) return;
  titleShown_ = true;
  titleRed_ = red;
  // The ground is painted rather than set in the palette: any palette change makes the main
  // area recount what all its windows cover, and flashing titles change twice a second.
  titleColour_ = red ? kRed : QPalette().color(QPalette::Active, QPalette::Highlight);
  panelTitle_->update();
}

void TFrameClient::FrameActivated(bool bActivated) {
  bSelected = bActivated;
  // Every selection deselects all other windows, 2000 of them in a large fleet: only a real
  // change touches the font.
  if (titleBold_ != bActivated) {
    titleBold_ = bActivated;
    QFont f = panelTitle_->font();
    f.setBold(bActivated);
    panelTitle_->setFont(f);
  }
  if (!bActivated) return;
  // Only activation raises the window and tells the UI, and the UI is told only when there is a
  // live context.
  raise();
  if (ctx_) ui_.ClientSelected(ctx_);
}

void TFrameClient::BorrowMenu(int x, int y) { popupClient_->popup(QPoint(x, y)); }

void TFrameClient::SetWinState(TWinState ws) {
  geom_.state = ws;
  SavePos();
  Reposition();
}

void TFrameClient::btnWinStateClick() {
  // The button swaps between compact and normal; any state other than compact becomes compact.
  geom_.state = geom_.state == wsCompact ? wsNorm : wsCompact;
  SavePos();
  Reposition();
}

QSize TFrameClient::PanelSize() const { return parentWidget() ? parentWidget()->size() : QSize(); }

void TFrameClient::SetWinPos(int x, int y) {
  move(x, y);
  const QSize p = PanelSize();
  // Converted to the panel-relative units that SavePos writes and Connect reads back, with the
  // previous value passed along.
  geom_.x = qmgeom::ToRel(x, p.width(), geom_.x);
  geom_.y = qmgeom::ToRel(y, p.height(), geom_.y);
  SavePos();
}

void TFrameClient::SetWinSize(int cx, int cy) {
  // Negative sizes are clamped to zero before resize.
  resize(std::max(cx, 0), std::max(cy, 0));
  const QSize p = PanelSize();
  geom_.cx = qmgeom::ToRel(width(), p.width(), geom_.cx);
  geom_.cy = qmgeom::ToRel(height(), p.height(), geom_.cy);
  ShowPanels();
  SavePos();
}

void TFrameClient::SavePos() {
  LogDebug(QStringLiteral("TFrameClient.SavePos(): ") + sID);
  if (sID.isEmpty()) return;
  // Writes, in the monitor's own folder, the same five keys of section "win" that Connect reads.
  qmfolder::WriteTermCfg(storage_, qmfolder::MonitorFolder(cfg_.DataPath(), sID),
                         QStringLiteral("win"),
                         {{QStringLiteral("xrel"), QString::number(geom_.x)},
                          {QStringLiteral("yrel"), QString::number(geom_.y)},
                          {QStringLiteral("cxrel"), QString::number(geom_.cx)},
                          {QStringLiteral("cyrel"), QString::number(geom_.cy)},
                          {QStringLiteral("state"), QString::number(geom_.state)}});
}

void TFrameClient::Reposition() {
  // The stored relative geometry is turned back into a rectangle for the present panel size;
  // ShowPanels then fits the panels to it.
  setGeometry(qmgeom::RepositionRect(geom_, PanelSize(), geometry()));
  ShowPanels();
}

void TFrameClient::ShowPanels() {
  btnWinState_->setIcon(StatePicture(geom_.state == wsCompact));
  // Each optional layout value is applied only when set; LED and history visibility are applied
  // every time.
  const qmgeom::PanelLayout l =
      qmgeom::ShowPanelsLayout(geom_.state, size(), cfg_.RTLive(), cfg_.History(), bSizing);
  if (l.windowHeight) resize(width(), *l.windowHeight);
  if (l.ledsHeight) ledsHeight_ = std::max(*l.ledsHeight, 0);
  if (l.statusVisible) panelStatus_->setVisible(*l.statusVisible);
  if (l.statusBlack) Fill(panelStatus_, *l.statusBlack ? Qt::black : Qt::white);
  if (l.leqVisible) {
    panelLeq_->setVisible(*l.leqVisible);
    chartLeq1s_->SetLeftAxisVisible(*l.leqVisible);
  }
  if (l.periodVisible) lblChartPeriod_->setVisible(*l.periodVisible);
  panelLeds_->setVisible(l.ledsVisible);
  panelHistory_->setVisible(l.historyVisible);
  if (l.clearPlot) ClearPlotBuf();
  LayoutChildren();
}

void TFrameClient::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayoutChildren();
  // Both moving and sizing can take the window into or out of the panel's view.
  FollowSight();
}

void TFrameClient::moveEvent(QMoveEvent* event) {
  QFrame::moveEvent(event);
  FollowSight();
}

void TFrameClient::FollowSight() {
  const QWidget* area = parentWidget();
  // Without a parent the window counts as seen; otherwise any overlap with the panel's rectangle
  // does.
  const bool seen = !area || area->rect().intersects(geometry());
  // Enabling repaints the whole window, with the values it took while out of sight.
  if (seen == updatesEnabled()) return;
  setUpdatesEnabled(seen);
  // Out of sight the window also leaves the main area's opaque region: after any change of a
  // window Qt unites the rectangles of every opaque child at the next repaint, which for 2000
  // windows on the cascade's diagonal took 30 ms. A mask beside the window makes its share empty.
  if (!seen) {
    // The one-pixel region at (-1,-1) lies outside the window's own rectangle, so no part of the
    // window is shown.
    setMask(QRegion(-1, -1, 1, 1));
    return;
  }
  clearMask();
  // Values that arrived while hidden are drawn now: the LED level first, then the latest Leq.
  if (ledbar_) ledbar_->ShowPending();
  ShowLeq1s();
}

// Title and LED strip from the top, status strip at the bottom, history in between; a hidden
// panel takes no room, as the strips overlap when the window is too low for both.
void TFrameClient::LayoutChildren() {
  // For a 200x150 window the inner rectangle runs from (1,1) to (198,148). Title and LED strip
  // stack down from y 1, the status strip covers y 135 to 148, and the grip sits at (185,135).
  panelWin_->setGeometry(rect());
  const QRect inner = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
  const int w = std::max(inner.width(), 0);
  int top = inner.top();
  panelTitle_->setGeometry(inner.left(), top, w, qmgeom::kTitleHeight);
  // The 43-pixel button group is placed in the title's own coordinates, against its right end.
  panelWinBtns_->setGeometry(w - 43, 0, 43, qmgeom::kTitleHeight);
  top += qmgeom::kTitleHeight;
  if (!panelLeds_->isHidden()) {
    panelLeds_->setGeometry(inner.left(), top, w, ledsHeight_);
    const QRect padded(2, 2, std::max(w - 4, 0), std::max(ledsHeight_ - 4, 0));
    // Every child widget of the LED strip, the LED bar and panelLaf alike, fills it inside a
    // 2-pixel margin.
    for (QObject* child : panelLeds_->children())
      if (auto* cw = qobject_cast<QWidget*>(child)) cw->setGeometry(padded);
    top += ledsHeight_;
  }
  int bottom = inner.bottom() + 1;
  if (!panelStatus_->isHidden()) {
    panelStatus_->setGeometry(inner.left(), bottom - kStatusHeight, w, kStatusHeight);
    lblChartPeriod_->setGeometry(76, 0, std::max(w - 76 - kGripSize, 0), kStatusHeight);
    bottom -= kStatusHeight;
  }
  panelHistory_->setGeometry(inner.left(), top, w, std::max(bottom - top, 0));
  const int leqHeight = panelLeq_->isHidden() ? 0 : LeqReadout::kHeight;
  panelLeq_->setGeometry(0, 0, w, leqHeight);
  chartLeq1s_->setGeometry(0, leqHeight, w, std::max(panelHistory_->height() - leqHeight, 0));
  imageSize_->setGeometry(inner.right() + 1 - kGripSize, inner.bottom() + 1 - kGripSize, kGripSize,
                          kGripSize);
  // The grip shows with the status strip, or while sizing with the strip hidden; raise keeps it
  // above the history area.
  imageSize_->setVisible(!panelStatus_->isHidden() || bSizing);
  imageSize_->raise();
}

bool TFrameClient::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  // Paints the title colour first, then returns false so the label draws its text on top.
  if (type == QEvent::Paint && (watched == panelTitle_ || watched == panelWinBtns_)) {
    auto* w = static_cast<QWidget*>(watched);
    QPainter(w).fillRect(w->rect(), titleColour_);
    return false;
  }
  const bool drag = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                    type == QEvent::MouseButtonRelease;
  if (watched == panelTitle_ || watched == imageSize_) {
    if (!drag) return false;
    const QPoint p = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    if (watched == panelTitle_)
      TitleMouse(type, p);
    else
      GripMouse(type, p);
    // Title and grip mouse events are consumed, so the label never handles them itself.
    return true;
  }
  // Clicks that the buttons and the chart keep for themselves still select the window.
  if (event->type() == QEvent::MouseButtonPress) PressSelects(static_cast<QMouseEvent*>(event));
  return false;
}

void TFrameClient::mousePressEvent(QMouseEvent* event) {
  PressSelects(event);
  event->accept();
}

void TFrameClient::PressSelects(const QMouseEvent* event) {
  // A press seen both by a filtered child and by this frame carries one timestamp and selects only
  // once; a zero timestamp is never treated as a repeat.
  if (event->timestamp() != 0 && event->timestamp() == lastPressStamp_) return;
  lastPressStamp_ = event->timestamp();
  FrameActivated(true);
}

// A press on the title or the grip: the window comes to the front, selected, and the drag
// starts from the pointer's screen position.
void TFrameClient::BeginDrag(const QPoint& p) {
  raise();
  FrameActivated(true);
  ptOrg_ = p;
}

void TFrameClient::TitleMouse(QEvent::Type type, const QPoint& p) {
  if (type == QEvent::MouseButtonPress) {
    BeginDrag(p);
    bMoving = true;
    // With the start position and pointer point, each move places the window by the pointer's
    // offset.
    orgTopLeft_ = pos();
  } else if (type == QEvent::MouseMove) {
    if (bMoving) move(qmgeom::DragPos(p, ptOrg_, orgTopLeft_, size(), PanelSize()));
  } else if (bMoving) {
    SetWinPos(x(), y());
    bMoving = false;
  }
}

void TFrameClient::GripMouse(QEvent::Type type, const QPoint& p) {
  if (type == QEvent::MouseButtonPress) {
    BeginDrag(p);
    bSizing = true;
    orgSize_ = size();
    // The status strip hides while sizing; bSizing keeps the grip above it visible.
    panelStatus_->hide();
    LayoutChildren();
  } else if (type == QEvent::MouseMove) {
    if (!bSizing) return;
    const QSize s = qmgeom::SizingSize(p, ptOrg_, orgSize_, pos(), PanelSize());
    resize(std::max(s.width(), 0), std::max(s.height(), 0));
    ShowPanels();
  } else if (bSizing) {
    // The release stores the final size and puts the status strip back.
    SetWinSize(width(), height());
    bSizing = false;
    panelStatus_->show();
    LayoutChildren();
  }
}
