#pragma once

class SimulatorRouter;

// The phone window's map page, "/map/cn.html": a drawn grid with the page
// functions the window calls and buttons that call the window's bridge.
void registerMapPage(SimulatorRouter *router);
