// Starts the browser build of the game on this page: checks that the browser can draw it,
// downloads the packed content with a progress bar, loads the game's code, and says plainly
// what failed when something does. `window.shootingRange` tells a test (or a curious player's
// console) how far it got and, through state(), what the game shows; it never drives the game.
'use strict';

(function () {
  const CODE = 'shooting-range.js';
  const CONTENT = 'shooting-range.data';

  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const loadingText = document.getElementById('loading-text');
  const loadingFill = document.getElementById('loading-fill');
  const recentErrors = [];
  const audioContexts = [];

  const api = {
    ready: false,
    failure: null,
    notice: null,
    // The states of the page's audio contexts ("suspended" until the player first touches it).
    audio() {
      return audioContexts.map((c) => c.state);
    },
    // The game's state (see app/web/PageState.h); null before the game runs.
    state() {
      if (!api.ready || !window.Module || !window.Module._sr_state) return null;
      return JSON.parse(window.Module.UTF8ToString(window.Module._sr_state()));
    },
  };
  window.shootingRange = api;

  function fail(text, detail) {
    if (api.failure) return;
    api.failure = text;
    loading.hidden = true;
    document.getElementById('failure-text').textContent = text;
    document.getElementById('failure-detail').textContent = detail || '';
    document.getElementById('failure').hidden = false;
    console.error('shooting-range: ' + text + (detail ? ' (' + detail + ')' : ''));
  }

  function notice(text) {
    api.notice = text;
    const el = document.getElementById('notice');
    el.textContent = text;
    el.hidden = false;
    setTimeout(() => { el.hidden = true; }, 8000);
  }

  function progress(share, text) {
    loadingFill.style.width = Math.round(Math.min(1, share) * 100) + '%';
    if (text) loadingText.textContent = text;
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  // Browsers start sound only after the player touches the page, and go on playing it in a
  // hidden tab: resume every audio context on a touch, a click or a key, and suspend them
  // while the page is hidden (the game pauses the level then too).
  function manageAudio() {
    const Native = window.AudioContext || window.webkitAudioContext;
    if (!Native) return;
    const contexts = audioContexts;
    class TrackedAudioContext extends Native {
      constructor(...args) {
        super(...args);
        contexts.push(this);
      }
    }
    window.AudioContext = TrackedAudioContext;
    window.webkitAudioContext = TrackedAudioContext;
    const resume = () => {
      if (document.hidden) return;
      for (const c of contexts) if (c.state === 'suspended') c.resume().catch(() => {});
    };
    for (const type of ['touchend', 'pointerup', 'click', 'keydown']) {
      document.addEventListener(type, resume, { capture: true, passive: true });
    }
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) {
        for (const c of contexts) if (c.state === 'running') c.suspend().catch(() => {});
      } else {
        resume();
      }
    });
  }

  // On a phone, a tap on the home screen takes the game to fullscreen, in landscape where the
  // browser lets a page turn the screen.
  function offerFullscreen() {
    const root = document.documentElement;
    if (!root.requestFullscreen || !window.matchMedia('(pointer: coarse)').matches) return;
    canvas.addEventListener('touchend', () => {
      if (document.fullscreenElement) return;
      let state = null;
      try {
        state = api.state();
      } catch (e) {
        return;
      }
      if (!state || state.scene !== 'Home') return;
      root.requestFullscreen({ navigationUI: 'hide' })
        .then(() => screen.orientation && screen.orientation.lock
          ? screen.orientation.lock('landscape') : undefined)
        .catch(() => {});
    }, { passive: true });
  }

  // A change of the device pixel ratio alone (the page zoomed, the window moved to another
  // screen) fires no resize everywhere: say it is one, so the canvas is laid out at the new
  // ratio. Looked at once a frame, which costs nothing.
  function followPixelRatio() {
    let ratio = window.devicePixelRatio;
    const look = () => {
      if (window.devicePixelRatio !== ratio) {
        ratio = window.devicePixelRatio;
        window.dispatchEvent(new Event('resize'));
      }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }

  async function download(url) {
    let response;
    try {
      response = await fetch(url);
    } catch (e) {
      throw new Error('the connection failed');
    }
    if (!response.ok) {
      throw new Error(('the server answered ' + response.status + ' ' + response.statusText).trim());
    }
    const total = Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || !total) return response.arrayBuffer();
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    for (;;) {
      let part;
      try {
        part = await reader.read();
      } catch (e) {
        throw new Error('the download broke off');
      }
      if (part.done) break;
      chunks.push(part.value);
      received += part.value.length;
      progress(0.8 * received / total);
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const c of chunks) {
      bytes.set(c, at);
      at += c.length;
    }
    return bytes.buffer;
  }

  function start(content) {
    progress(0.85, 'Starting…');
    window.Module = {
      canvas,
      // The content was downloaded above; the game's loader takes it from here.
      getPreloadedPackage(name, size) {
        if (content.byteLength !== size) {
          const why = 'it has ' + content.byteLength + ' bytes where the game expects ' + size;
          fail('The game\'s content (' + CONTENT + ') does not belong to this version of the game: ' + why + '.',
            'Reload the page; if that does not help, the site was updated only in part.');
          throw new Error(why);
        }
        const given = content;
        content = null;
        return given;
      },
      print(text) {
        console.log(text);
      },
      printErr(text) {
        recentErrors.push(text);
        if (recentErrors.length > 5) recentErrors.shift();
        console.warn(text);
      },
      onGameReady() {
        progress(1);
        loading.hidden = true;
        api.ready = true;
      },
      onGameFailed(text) {
        fail(text, recentErrors.join(' '));
      },
      onGameNotice(text) {
        notice(text);
      },
      onAbort(what) {
        fail('The game stopped: ' + what, recentErrors.join(' '));
      },
    };
    const script = document.createElement('script');
    script.src = CODE;
    script.onerror = () => fail('The game\'s code (' + CODE + ') could not be downloaded.',
      'Check the connection and reload the page.');
    document.body.appendChild(script);
  }

  if (!hasWebGL2()) {
    fail('This browser cannot draw the game: it has no WebGL2.',
      'A recent Chrome, Firefox, Safari or Edge has it; on some devices it must be switched on in the browser\'s settings.');
    return;
  }
  manageAudio();
  offerFullscreen();
  followPixelRatio();
  canvas.addEventListener('pointerdown', () => canvas.focus(), { passive: true });
  progress(0, 'Loading…');
  download(CONTENT).then(start, (e) => {
    fail('The game\'s content (' + CONTENT + ') could not be downloaded: ' + e.message + '.',
      'Check the connection and reload the page.');
  });
})();
