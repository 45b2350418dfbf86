/*
 * Draws box pictures straight into an X11 window with xcb_put_image, or has Qt repaint the box
 * where that cannot work. Show asks CanPutInto, which questions the server about a native window
 * once and keeps the answer until the window's id changes. Boxes drawn this way stay in m_putBoxes
 * until the next expose, when eventFilter has Qt paint them again. WatchWindow, run at the
 * window's Show event, sets up the watch on exposes and visibility. nativeEventFilter keeps
 * m_covered from the server's reports; WindowSeen combines it with Qt's own state, and TellSight
 * calls onSight when the result is true.
 */
#include "mainwindow/X11BoxPresenter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QSysInfo>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

#include "mainwindow/SkinBox.h"
#include "mainwindow/SkinWindow.h"

namespace korimba {

namespace {

constexpr std::uint8_t kDepth = 24;
constexpr std::uint8_t kBitsPerPixel = 32;
// Where Format_RGB32 (0xffRRGGBB) keeps each colour. A visual with red and blue swapped fails the
// comparison in WindowFits.
constexpr std::uint32_t kRedMask = 0xff0000, kGreenMask = 0x00ff00, kBlueMask = 0x0000ff;

// Whether the server lays out depth-24 pixels as QImage::Format_RGB32 does
// in this process's memory.
bool ServerTakesRgb32(xcb_connection_t* connection) {
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian) return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    // The first pixmap format of depth 24 decides. With packed pixels of 24 bits, a row of 10
    // would take 30 bytes before padding against 40 in the QImage.
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == kDepth)
            return it.data->bits_per_pixel == kBitsPerPixel &&
                   it.data->scanline_pad % kBitsPerPixel == 0;
    return false;
}

// The window's attributes name its visual only by id, and the masks stand in the connection setup.
// The result points into that setup, which belongs to the connection, so callers must not free it.
const xcb_visualtype_t* FindVisual(xcb_connection_t* connection, xcb_visualid_t id) {
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
         xcb_screen_next(&screen))
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
             xcb_depth_next(&depth))
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
                 xcb_visualtype_next(&visual))
                if (visual.data->visual_id == id) return visual.data;
    return nullptr;
}

}  // namespace

X11BoxPresenter::X11BoxPresenter(SkinWindow& window) : m_window(window) {
    m_window.installEventFilter(this);
    // The filter on the window is needed on other platforms too, for sight; there both connections
    // stay null and Show falls back to Repaint.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    m_x11 = x11->connection();
    // m_x11 is kept even when the pixels do not match, since visibility reports are useful without
    // drawing.
    if (ServerTakesRgb32(m_x11)) m_connection = m_x11;
    qGuiApp->installNativeEventFilter(this);
}

X11BoxPresenter::~X11BoxPresenter() {
    if (m_gc) xcb_free_gc(m_connection, m_gc);
}

void X11BoxPresenter::Show(SkinBox& box, const QImage& image) {
    if (!CanPutInto(box, image)) {
        box.Repaint();
        return;
    }
    const QRect place = box.place;
    xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_checkedWindow, m_gc,
                  std::uint16_t(place.width()), std::uint16_t(place.height()),
                  std::int16_t(place.x()), std::int16_t(place.y()), 0, kDepth,
                  std::uint32_t(image.sizeInBytes()), image.constBits());
    xcb_flush(m_connection);
    if (std::find(m_putBoxes.begin(), m_putBoxes.end(), &box) == m_putBoxes.end())
        m_putBoxes.push_back(&box);
}

// Only where a skin pixel is a device pixel, and a logical one, and only a
// box wholly inside the window as it is now: a rolled-up window is shorter
// than the boxes below its top row.
bool X11BoxPresenter::CanPutInto(const SkinBox& box, const QImage& image) {
    if (!m_connection || !WindowSeen() || m_window.devicePixelRatioF() != 1 ||
        m_window.Scale() != 1)
        return false;
    // The request sends sizeInBytes of data under the box's width and height, so the two sizes
    // have to agree.
    if (!m_window.rect().contains(box.place) || image.size() != box.place.size() ||
        image.format() != QImage::Format_RGB32)
        return false;

    const auto window = std::uint32_t(m_window.internalWinId());
    // WindowFits waits for two replies from the server, too slow for each picture, so its answer
    // is kept per window id. Id 0, no native window yet, does not fit.
    if (window != m_checkedWindow) {
        m_checkedWindow = window;
        m_windowFits = window && WindowFits(window);
        if (m_windowFits && !m_gc) {
            // Made once: a graphics context also works for later windows of the same screen and
            // depth.
            m_gc = xcb_generate_id(m_connection);
            xcb_create_gc(m_connection, m_gc, window, 0, nullptr);
        }
    }
    return m_windowFits;
}

// A true-colour window of depth 24 with red, green and blue in the bytes
// where Format_RGB32 keeps them.
bool X11BoxPresenter::WindowFits(std::uint32_t window) const {
    // A failed request gives a null reply, and the window then does not fit.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    const xcb_visualtype_t* visual =
        attributes ? FindVisual(m_connection, attributes->visual) : nullptr;
    const bool fits = geometry && geometry->depth == kDepth && visual &&
                      visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                      visual->red_mask == kRedMask && visual->green_mask == kGreenMask &&
                      visual->blue_mask == kBlueMask;
    std::free(geometry);
    std::free(attributes);
    return fits;
}

bool X11BoxPresenter::WindowSeen() const {
    const QWindow* handle = m_window.windowHandle();
    return m_window.isVisible() && !m_window.isMinimized() && handle && handle->isExposed() &&
           !m_covered;
}

void X11BoxPresenter::WatchWindow() {
    QWindow* handle = m_window.windowHandle();
    if (handle && m_watched != handle) {
        m_watched = handle;
        handle->installEventFilter(this);
    }
    const auto window = std::uint32_t(m_window.internalWinId());
    if (!m_x11 || !window || window == m_visibilityWindow) return;
    // The toolkit asks for no visibility events: added to its own.
    m_visibilityWindow = window;
    // No report has come for this window yet; a true left from an earlier one would keep
    // WindowSeen false.
    m_covered = false;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(m_x11, xcb_get_window_attributes(m_x11, window), nullptr);
    if (!attributes) return;
    // Setting the mask replaces this client's whole selection, so the toolkit's own events are
    // carried over.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(m_x11, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_x11);
}

void X11BoxPresenter::TellSight() {
    if (onSight && WindowSeen()) onSight();
}

// Runs before the toolkit handles the expose: the boxes it then finds dirty
// are painted afresh into its copy before that copy reaches the screen.
bool X11BoxPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window) {
        if (event->type() == QEvent::Show) WatchWindow();
        if (event->type() == QEvent::WindowStateChange) TellSight();
    } else if (event->type() == QEvent::Expose && watched == m_watched) {
        for (SkinBox* box : m_putBoxes) box->Repaint();
        m_putBoxes.clear();
        TellSight();
    }
    return false;
}

// The server tells of a change before the exposes of what came into view.
bool X11BoxPresenter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client: 0x8f becomes 0x0f, 15, VisibilityNotify.
    if ((event->response_type & ~0x80) != XCB_VISIBILITY_NOTIFY) return false;
    const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
    if (visibility->window != m_visibilityWindow) return false;
    const bool covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    if (covered == m_covered) return false;
    m_covered = covered;
    if (!covered) TellSight();
    return false;
}

}  // namespace korimba
