// The page's own replacements for library functions of the web build.
mergeInto(LibraryManager.library, {
  // SDL sizes the canvas at the CSS size times this ratio. A phone's full resolution (3 or more)
  // costs its GPU frames for no visible gain, so the ratio is capped at the player's drawing
  // scale (Module.drawingScale: the "DrawingScale" setting, 2 unless set; ?drawing-scale=N in
  // the address gives one for a visit).
  emscripten_get_device_pixel_ratio: function() {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var cap = Number(Module['drawingScale']) || 2;
    return Math.min(ratio, Math.max(1, cap));
  },
});
