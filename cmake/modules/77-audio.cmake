# Audio ports and their sample transfers, over our audio device.
vordix_module(audio DIRS audio USES hdsp)
