// A player's thumb on the phone's screen: taps and drags made of touch events only. Where to
// touch comes from the game's state (drawable pixels from the top-left), turned into the
// page's CSS pixels.
import { PHONE, frames } from './harness.mjs';

export class Thumb {
  constructor(page) {
    this.page = page;
    this.taps = 0;
    this.drags = 0;
  }

  static cssPerPixel(state) {
    return PHONE.width / state.screen.width;
  }

  control(state, path) {
    return state.controls.find((c) => c.path === path) || null;
  }

  // Taps the middle of a control as a thumb does: down for a few frames, then up.
  async tapControl(state, path) {
    const c = this.control(state, path);
    if (!c) throw new Error('no control "' + path + '" on the screen; there are: ' + state.controls.map((x) => x.path).join(', '));
    if (!c.reachable) throw new Error('"' + path + '" cannot be pressed: ' + c.problem);
    const k = Thumb.cssPerPixel(state);
    await this.tap((c.x + c.width / 2) * k, (c.y + c.height / 2) * k);
  }

  async tap(x, y) {
    await this.page.touchscreen.touchStart(x, y);
    await frames(this.page, 2);
    await this.page.touchscreen.touchEnd();
    await frames(this.page, 1);
    this.taps += 1;
  }

  // Drags from (x, y) by (dx, dy) CSS pixels in a few quick moves, a frame each, then lifts:
  // on a slow machine every frame counts.
  async drag(x, y, dx, dy) {
    await this.page.touchscreen.touchStart(x, y);
    await frames(this.page, 1);
    const steps = Math.max(1, Math.min(4, Math.ceil(Math.hypot(dx, dy) / 40)));
    for (let i = 1; i <= steps; i++) {
      await this.page.touchscreen.touchMove(x + dx * i / steps, y + dy * i / steps);
      await frames(this.page, 1);
    }
    await this.page.touchscreen.touchEnd();
    await frames(this.page, 1);
    this.drags += 1;
  }
}

// Turns the view by dragging on the open part of the screen until the nearest standing target
// sits under the crosshair, then taps fire. It learns from each drag how far the view turns
// per pixel, as a person gets a feel for the sensitivity.
export class Aimer {
  constructor(thumb) {
    this.thumb = thumb;
    this.gain = { x: -4, y: -4 }; // drawable pixels the target moves per CSS pixel dragged
    this.shots = 0;
    this.recent = []; // the last steps, to say what went on when a level is not done
  }

  static nearest(state) {
    const cx = state.screen.width / 2;
    const cy = state.screen.height / 2;
    let best = null;
    for (const t of state.targets) {
      if (!t.visible) continue;
      const d = Math.hypot(t.x - cx, t.y - cy);
      if (!best || d < best.d) best = { ...t, d, ex: t.x - cx, ey: t.y - cy };
    }
    return best;
  }

  // One step: a drag towards the nearest target, or a shot when it is under the crosshair and
  // the view has come to rest. Returns what it did: "aim", "fire", "settle" or "none" (no
  // target in sight).
  async step(state) {
    const did = await this.decide(state);
    const t = Aimer.nearest(state);
    this.recent.push({ did, frame: state.frame, ex: t && t.ex, ey: t && t.ey, r: t && t.radius,
      gain: { ...this.gain }, yaw: state.camera && state.camera.yaw, pitch: state.camera && state.camera.pitch });
    if (this.recent.length > 12) this.recent.shift();
    return did;
  }

  async decide(state) {
    const target = Aimer.nearest(state);
    if (!target) return 'none';
    const last = this.lastCamera;
    this.lastCamera = state.camera;
    const turning = last && state.camera &&
      (Math.abs(last.yaw - state.camera.yaw) > 0.02 || Math.abs(last.pitch - state.camera.pitch) > 0.02);
    if (turning) {
      await frames(this.thumb.page, 1);
      return 'settle';
    }
    // Learn from the last drag once the view has settled, while the same target is in sight.
    if (this.lastDrag && Math.abs(this.lastDrag.target.z - target.z) < 0.5) {
      const { dx, dy } = this.lastDrag;
      if (Math.abs(dx) > 4) this.gain.x = Aimer.learn(this.gain.x, (target.x - this.lastDrag.target.x) / dx);
      if (Math.abs(dy) > 4) this.gain.y = Aimer.learn(this.gain.y, (target.y - this.lastDrag.target.y) / dy);
    }
    this.lastDrag = null;
    const tolerance = Math.max(3, target.radius * 0.35);
    if (Math.abs(target.ex) <= tolerance && Math.abs(target.ey) <= tolerance) {
      await this.thumb.tapControl(state, 'Canvas/HUD/Fire');
      this.shots += 1;
      return 'fire';
    }
    const clamp = (v) => Math.max(-150, Math.min(150, v));
    const dx = Math.abs(target.ex) <= tolerance ? 0 : clamp(-0.9 * target.ex / this.gain.x);
    const dy = Math.abs(target.ey) <= tolerance ? 0 : clamp(-0.9 * target.ey / this.gain.y);
    const start = { x: PHONE.width * 0.45, y: PHONE.height * 0.5 };
    await this.thumb.drag(start.x - dx / 2, start.y - dy / 2, dx, dy);
    this.lastDrag = { dx, dy, target };
    return 'aim';
  }

  static learn(old, seen) {
    if (!Number.isFinite(seen) || Math.abs(seen) < 0.05) return old;
    return Math.max(-40, Math.min(40, seen));
  }
}
