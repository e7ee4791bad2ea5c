/*
 * Brings up EGL step by step: display, initialisation, API, config, context, optional surface,
 * then makes the context current. Each step needs the one before it, and the first failure puts
 * its reason in the caller's string and returns false. Handles are stored in members as soon as
 * they exist, so the destructor can undo a half-finished setup.
 */
#include "platform/gl/headless_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace sk::gl {

// Unbinds first, because EGL puts off destroying a context or surface that is still current on a
// thread.
HeadlessContext::~HeadlessContext() {
    if (!display_) return;
    auto dpy = static_cast<EGLDisplay>(display_);
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(dpy, static_cast<EGLSurface>(surface_));
    if (context_) eglDestroyContext(dpy, static_cast<EGLContext>(context_));
    eglTerminate(dpy);
}

bool HeadlessContext::create(std::string& error) {
    auto get_platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay dpy = EGL_NO_DISPLAY;
    if (get_platform_display) dpy = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (dpy == EGL_NO_DISPLAY) {
        error = "no EGL display (neither surfaceless nor default)";
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) {
        error = "eglInitialize failed";
        return false;
    }
    // Stored only after eglInitialize succeeds, so a null display_ tells the destructor there is
    // nothing to terminate.
    display_ = dpy;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = "EGL has no OpenGL ES";
        return false;
    }
    EGLConfig config = nullptr;
    EGLint count = 0;
    const EGLint with_pbuffer[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                   EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    // The surface type is spelled out as 0, which matches any config; left out, EGL would default
    // to demanding window support.
    const EGLint any_surface[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    bool pbuffer = eglChooseConfig(dpy, with_pbuffer, &config, 1, &count) && count > 0;
    if (!pbuffer && !(eglChooseConfig(dpy, any_surface, &config, 1, &count) && count > 0)) {
        error = "no EGL config for OpenGL ES 3";
        return false;
    }
    const EGLint ctx_attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, ctx_attribs);
    if (ctx == EGL_NO_CONTEXT) {
        error = "eglCreateContext for OpenGL ES 3.0 failed";
        return false;
    }
    context_ = ctx;
    EGLSurface surf = EGL_NO_SURFACE;
    // If the pbuffer cannot be made, surf stays EGL_NO_SURFACE and the context is made current
    // without a surface.
    if (pbuffer) {
        const EGLint pb_attribs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        surf = eglCreatePbufferSurface(dpy, config, pb_attribs);
        if (surf != EGL_NO_SURFACE) surface_ = surf;
    }
    if (!eglMakeCurrent(dpy, surf, surf, ctx)) {
        error = "eglMakeCurrent failed (no surfaceless context support?)";
        return false;
    }
    return true;
}

}  // namespace sk::gl
